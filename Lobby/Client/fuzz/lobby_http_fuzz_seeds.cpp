// Seeds for lobby_http_fuzz: replies framed by length, by chunks and by the
// close, a HEAD reply, a failure status, each cut at a few telling points.
#include "qvSeedWriter.h"

#include <string>

namespace {

std::string seed(bool headOnly, std::string const& cuts, std::string const& reply)
{
    return std::string(1, char(headOnly ? 1 : 0)) + char(cuts.size()) + cuts + reply;
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    std::string length = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    std::string chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;ext=v\r\nabcdefghijklmnopqrstuvwxyz"
        "\r\n3\r\nxyz\r\n0\r\n\r\n";
    seeds.put("length_whole", seed(false, "", length));
    seeds.put("length_split", seed(false, std::string("\x05\x14\x03\x16", 4), length));
    seeds.put("chunked_cut_size", seed(false, std::string(1, char(chunked.find("1;") + 1)), chunked));
    seeds.put("chunked_bytewise", seed(false, std::string(40, '\x01'), chunked));
    seeds.put("close_framed", seed(false, "\x10", "HTTP/1.0 200 OK\nServer: x\n\nbody until the close"));
    seeds.put("head_reply", seed(true, "\x07", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n"));
    seeds.put("not_found", seed(false, "", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"));
    seeds.put("past_length", seed(false, "", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabcdef"));
    return seeds.finish();
}
