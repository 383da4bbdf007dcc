// Seeds for net_frames_fuzz: frames written by the transport's own frame
// writer, sent before the handshake (first byte 0) or after the target has
// completed one (first byte 1).
#include "qvSeedWriter.h"
#include "wire.h"

#include <string>

namespace {

std::string frame(uint8_t type, uint32_t routingId, std::string const& payload)
{
    std::string f;
    vorsk::appendFrame(f, type, routingId, payload);
    return f;
}

std::string record(uint32_t id, std::string const& body)
{
    // Four tag bytes, then the id with its high byte first: 1001 is 0x3E9 and becomes 00 00 03 E9,
    // so a record with the body "body" is 12 bytes long.
    std::string r = "wKzR";
    for (int s = 24; s >= 0; s -= 8)
        r += char(id >> s);
    return r + body;
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    // Same field order as the target's own hello: version byte, client name, service name.
    std::string hello(1, char(vorsk::kProtocolVersion));
    vorsk::putStr(hello, "client");
    vorsk::putStr(hello, "svc");
    std::string lookup;
    vorsk::putStr(lookup, "svc");
    // The count-and-character constructor is needed for the selector: a "\0" literal would convert
    // to an empty string.
    seeds.put("hello", std::string(1, '\0') + frame(vorsk::fHello, 0, hello));
    seeds.put("lookup", std::string(1, '\0') + frame(vorsk::fLookup, 0, lookup));
    seeds.put("proof_without_hello", std::string(1, '\0') + frame(vorsk::fProof, 0, std::string(32, 'p')));
    seeds.put("records", std::string(1, '\1') + frame(vorsk::fRecord, 0, record(1001, "body")) +
                             frame(vorsk::fRecord, 0, record(7, std::string(40, 'x'))));
    seeds.put("text_lines", std::string(1, '\1') + frame(vorsk::fText, 0, "hello\r\n") +
                                frame(vorsk::fText, 0, std::string(300, 't')));
    // Route 5 is opened, used and closed in that order within one input.
    seeds.put("routes", std::string(1, '\1') + frame(vorsk::fRouteOpen, 5, "") +
                            frame(vorsk::fRecord, 5, record(1, "r")) + frame(vorsk::fRouteClose, 5, ""));
    // The cut applies to the frame alone, so the selector and 6 frame bytes remain and the peer
    // closes in mid-frame.
    seeds.put("split_frame", std::string(1, '\1') + frame(vorsk::fRecord, 0, record(2, "abc")).substr(0, 6));
    return seeds.finish();
}
