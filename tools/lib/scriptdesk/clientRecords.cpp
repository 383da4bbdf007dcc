// The server's frames read with the client's own codec.
#include <memory>

#include "serverSide.h"
#include "slotsClientCodec.h"

namespace scriptdesk {

// False leaves out untouched, when the frame does not decode. A frame of another record type still
// returns true, with out reset to its defaults, so callers must look at kind.
bool readServerFrame(std::string bytes, ServerRecord& out)
{
    unsigned long id = 0;
    // The decoder takes a pointer to a changeable string, hence the copy in bytes. The block is
    // freed with delete[] on return, so the fields are copied out of it.
    std::unique_ptr<char[]> block(static_cast<char*>(slotsClientNS::qvDecodeMessage(&bytes, &id)));
    if (!block)
        return false;
    out = ServerRecord();
    if (id == qvIdOf<slotsClientNS::tag_SLOTS_RESULT>.wire) {
        auto const* r = reinterpret_cast<slotsClientNS::tag_SLOTS_RESULT const*>(block.get());
        out.kind = ServerRecord::Kind::result;
        out.result.number = r->number;
        for (int i = 0; i < 5; ++i)
            out.result.stops[i] = r->stops[i];
        for (int i = 0; i < 20; ++i)
            out.result.words[i] = r->words[i];
    } else if (id == qvIdOf<slotsClientNS::tag_SLOTS_USERINFO>.wire) {
        auto const* u = reinterpret_cast<slotsClientNS::tag_SLOTS_USERINFO const*>(block.get());
        out.kind = ServerRecord::Kind::money;
        out.flags = u->flags;
        out.credit = u->credit;
        // The bankroll travels as two words and is joined into one amount here.
        out.bankroll = qvMoney::Money::fromWords(u->bankroll, u->billions);
        out.denomination = u->denomination;
    }
    return true;
}

} // namespace scriptdesk
