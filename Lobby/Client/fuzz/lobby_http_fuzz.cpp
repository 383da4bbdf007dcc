// Fuzzes the reading of a download server's HTTP reply. Input: one flag byte
// (bit 0: the reply to HEAD), one count byte n, n cut points (each one byte,
// the length of the next piece), then the reply. The reply is read in the
// pieces the cut points give and again whole; both reads must agree, and a
// body framed by Content-Length never holds more than that length.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "httpReply.h"

namespace {

using lobbyClientNS::httpReply;

struct outcome {
    httpReply::event last = httpReply::event::more;
    std::string body;
    int status = 0;
};

// Feeds the pieces; stops at the first end or failure, as the downloader does.
outcome readReply(bool headOnly, std::string const& reply, std::string const& cuts)
{
    httpReply r(headOnly);
    outcome o;
    std::size_t off = 0, cut = 0;
    while (off <= reply.size()) {
        std::size_t piece = cut < cuts.size() ? std::size_t(static_cast<unsigned char>(cuts[cut++])) : reply.size();
        piece = std::min(piece, reply.size() - off);
        std::size_t at = 0;
        httpReply::event e;
        do {
            std::size_t used = 0;
            e = r.feed(reply.data() + off + at, piece - at, o.body, used);
            at += used;
            if (at > piece)
                std::abort();
        } while (e == httpReply::event::header);
        o.last = e;
        o.status = r.status();
        // A body of known length that ends inside a piece is followed by
        // bytes it did not announce; at a piece's end they would only come
        // later. Both count as running past the length.
        if (e == httpReply::event::complete && !headOnly && r.hasLength() && !r.chunked() && off + at < reply.size())
            o.last = httpReply::event::corrupt;
        off += piece;
        if (e != httpReply::event::more)
            return o;
        if (off == reply.size())
            break;
    }
    o.last = r.closed();
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 2)
        return 0;
    bool headOnly = data[0] & 1;
    std::size_t n = data[1];
    if (size < 2 + n)
        return 0;
    std::string cuts(reinterpret_cast<char const*>(data + 2), n);
    std::string reply(reinterpret_cast<char const*>(data + 2 + n), size - 2 - n);
    outcome pieces = readReply(headOnly, reply, cuts);
    outcome whole = readReply(headOnly, reply, std::string());
    if (pieces.last != whole.last || pieces.body != whole.body || pieces.status != whole.status)
        std::abort();
    if (headOnly && !pieces.body.empty())
        std::abort();
    return 0;
}
