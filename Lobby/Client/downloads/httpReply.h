// One HTTP/1.1 reply as the download server sends it, read from bytes that
// arrive in pieces of any size: the status line and header up to the blank
// line, then the body framed by Content-Length, by the chunked transfer
// coding, or by the end of the connection. Nothing here trusts the peer:
// the header is bounded, every number is checked, and a body that runs past
// its announced end is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lobbyClientNS {

class httpReply {
public:
    // A header longer than this, without its blank line, is refused.
    static constexpr std::size_t kMaxHeader = 16 * 1024;
    // A size or chunk-size line longer than this is refused.
    static constexpr std::size_t kMaxChunkLine = 1024;

    enum class event {
        more,     // everything given was used; more bytes are needed
        header,   // the header is complete (status() and friends are valid)
        complete, // the reply ends here
        bad,      // malformed reply, or an end of connection before the body's end
        corrupt   // more body bytes than the reply announced
    };

    // `headOnly`: the reply to a HEAD request, which has no body.
    explicit httpReply(bool headOnly) : headOnly_(headOnly) {}

    // Reads bytes; body bytes are appended to `body`. `used` tells how many
    // of the given bytes were taken (fewer than n only at header or
    // complete, or a failure). Call again with the rest after header.
    event feed(char const* data, std::size_t n, std::string& body, std::size_t& used);
    // The peer closed the connection: complete for a body framed by the
    // close, bad otherwise.
    event closed();

    int status() const { return status_; }
    bool hasLength() const { return hasLength_; }
    std::uint64_t length() const { return length_; }
    bool chunked() const { return chunked_; }
    bool done() const { return phase_ == phase::done; }
    // Why the header was refused, for the log; empty when it was not.
    std::string const& problem() const { return problem_; }

private:
    enum class phase { header, lengthBody, closeBody, chunkLine, chunkData, chunkEnd, done, failed };

    event fail(event e)
    {
        phase_ = phase::failed;
        return e;
    }
    void takeBody(char const* data, std::size_t n, std::size_t& used, std::string& body);
    event headerByte(char c);
    bool parseHeader();
    bool parseField(std::string const& name, std::string const& value);
    void startBody();
    event chunkLineByte(char c);
    bool chunkSizeFromLine();

    bool headOnly_;
    phase phase_ = phase::header;
    std::string head_;
    std::size_t lineStart_ = 0;
    int status_ = 0;
    bool hasLength_ = false;
    std::uint64_t length_ = 0;
    bool chunked_ = false;
    std::uint64_t left_ = 0; // body or chunk bytes still to come
    std::string line_;       // the chunk-size line read so far
    std::string problem_;
    bool sawCR_ = false; // a CR ended the last data or size line
};

} // namespace lobbyClientNS
