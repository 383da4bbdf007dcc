/*
 * Reads a reply as a state machine fed with pieces of bytes. feed() loops over phase_: header
 * bytes gather in head_ until the blank line, parseHeader() then fills in status, length and
 * coding, and startBody() picks the phase that frames the body. left_ carries the bytes still due
 * in the body or chunk from call to call, so a reply may be cut at any byte. The caller feeds the
 * unused bytes again after event::header and reports the end of the connection through closed().
 * The done and failed phases are final.
 */
#include "httpReply.h"
#include "hexDigit.h"

#include <algorithm>
#include <cctype>

namespace lobbyClientNS {

namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(std::string const& s)
{
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// A decimal count of at most 18 digits, nothing else.
bool parseCount(std::string const& text, std::uint64_t& out)
{
    // Eighteen digits stay below 10^18, so the sum cannot overflow 64 bits; signs, blanks and an
    // empty text are refused.
    if (text.empty() || text.size() > 18)
        return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + std::uint64_t(c - '0');
    }
    out = v;
    return true;
}

} // namespace

httpReply::event httpReply::feed(char const* data, std::size_t n, std::string& body, std::size_t& used)
{
    used = 0;
    while (true) {
        switch (phase_) {
        case phase::done:
            return event::complete;
        case phase::failed:
            return event::bad;
        case phase::header:
            if (used == n)
                return event::more;
            if (event e = headerByte(data[used++]); e != event::more)
                return e;
            break;
        case phase::lengthBody: {
            // Tested before used == n, so the last body byte completes the reply in the same call.
            // A Content-Length of 0 completes on the call after the header, even one with n = 0;
            // closed() before that call would return bad. Bytes beyond the length make the reply
            // corrupt.
            if (left_ == 0) {
                phase_ = phase::done;
                return used == n ? event::complete : fail(event::corrupt);
            }
            if (used == n)
                return event::more;
            takeBody(data, n, used, body);
            break;
        }
        case phase::closeBody:
            // No end is announced, so all bytes belong to the body and only closed() can complete
            // it.
            body.append(data + used, n - used);
            used = n;
            return event::more;
        case phase::chunkData: {
            if (used == n)
                return event::more;
            takeBody(data, n, used, body);
            if (left_ == 0) {
                phase_ = phase::chunkEnd;
                sawCR_ = false;
            }
            break;
        }
        case phase::chunkEnd: {
            if (used == n)
                return event::more;
            // Chunk data is followed by CRLF or a bare LF. sawCR_ lasts between calls, so the pair
            // may be split over two pieces; a second CR or another byte is bad.
            char c = data[used++];
            if (c == '\r' && !sawCR_)
                sawCR_ = true;
            else if (c == '\n')
                phase_ = phase::chunkLine;
            else
                return fail(event::bad);
            break;
        }
        case phase::chunkLine:
            if (used == n)
                return event::more;
            if (event e = chunkLineByte(data[used++]); e != event::more)
                return e;
            break;
        }
    }
}

// Body bytes up to the end of the body or chunk.
void httpReply::takeBody(char const* data, std::size_t n, std::size_t& used, std::string& body)
{
    std::size_t take = std::size_t(std::min<std::uint64_t>(left_, n - used));
    body.append(data + used, take);
    used += take;
    left_ -= take;
}

httpReply::event httpReply::closed()
{
    if (phase_ == phase::closeBody || phase_ == phase::done) {
        phase_ = phase::done;
        return event::complete;
    }
    return fail(event::bad);
}

// The header ends at its first empty line; lines end in CRLF or a bare LF.
httpReply::event httpReply::headerByte(char c)
{
    head_ += c;
    if (c != '\n') {
        // Tested on each byte other than LF, so head_ cannot keep growing when the blank line
        // never comes.
        if (head_.size() >= kMaxHeader) {
            problem_ = "a header without its end in 16 KiB";
            return fail(event::bad);
        }
        return event::more;
    }
    // end stops before the LF and a CR in front of it. For a first line "A: b\r\n" it goes from 5
    // to 4, so the line is not empty; for "\r\n" it falls back to lineStart_, which ends the
    // header.
    std::size_t end = head_.size() - 1;
    if (end > lineStart_ && head_[end - 1] == '\r')
        --end;
    bool empty = end == lineStart_;
    lineStart_ = head_.size();
    if (!empty)
        return event::more;
    if (!parseHeader())
        return fail(event::bad);
    startBody();
    return event::header;
}

bool httpReply::parseHeader()
{
    std::size_t pos = 0;
    bool first = true;
    while (pos < head_.size()) {
        std::size_t nl = head_.find('\n', pos);
        std::string line = head_.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break;
        if (first) {
            first = false;
            // "HTTP/1.x NNN reason": every digit checked.
            auto digit = [&line](std::size_t i) { return std::isdigit(static_cast<unsigned char>(line[i])) != 0; };
            if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || !digit(7) || line[8] != ' ' || !digit(9) ||
                !digit(10) || !digit(11) || (line.size() > 12 && line[12] != ' ')) {
                problem_ = "the status line \"" + line.substr(0, 40) + "\" is not HTTP/1.x";
                return false;
            }
            // For "HTTP/1.1 404 Not Found", positions 9 to 11 give 4 * 100 + 0 * 10 + 4 = 404.
            status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            problem_ = "a header line without a name";
            return false;
        }
        if (!parseField(lower(line.substr(0, colon)), trim(line.substr(colon + 1))))
            return false;
    }
    // A reply that opens with a blank line leaves first true and is refused for want of a status
    // line.
    return !first;
}

bool httpReply::parseField(std::string const& name, std::string const& value)
{
    if (name == "content-length") {
        std::uint64_t v = 0;
        // A repeated field passes when it gives the same number; a different one would leave the
        // body's end in doubt.
        if (!parseCount(value, v) || (hasLength_ && v != length_)) {
            problem_ = "a bad or second Content-Length";
            return false;
        }
        hasLength_ = true;
        length_ = v;
    } else if (name == "transfer-encoding") {
        // Only the chunked coding can be undone here: a body under any other
        // coding (compressed, say) would be kept as if it were the file.
        if (lower(value) != "chunked") {
            problem_ = "the transfer coding \"" + value.substr(0, 40) + "\" cannot be read";
            return false;
        }
        chunked_ = true;
    }
    return true;
}

void httpReply::startBody()
{
    // The order matters: replies without a body come first, whatever length they announce, since a
    // HEAD reply may state the length of a body that is not sent. Chunked then outranks
    // Content-Length.
    if (headOnly_ || status_ == 204 || status_ == 304 || status_ < 200) {
        phase_ = phase::done;
    } else if (chunked_) {
        phase_ = phase::chunkLine;
        line_.clear();
    } else if (hasLength_) {
        phase_ = phase::lengthBody;
        left_ = length_;
    } else {
        phase_ = phase::closeBody;
    }
}

httpReply::event httpReply::chunkLineByte(char c)
{
    if (c != '\n') {
        line_ += c;
        return line_.size() > kMaxChunkLine ? fail(event::bad) : event::more;
    }
    if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
    if (!chunkSizeFromLine())
        return fail(event::bad);
    line_.clear();
    if (left_ == 0) {
        // The last chunk; trailers are not read.
        phase_ = phase::done;
        return event::complete;
    }
    phase_ = phase::chunkData;
    return event::more;
}

// Hexadecimal digits, then nothing, blanks or ";" and chunk extensions.
bool httpReply::chunkSizeFromLine()
{
    std::uint64_t v = 0;
    std::size_t i = 0;
    for (; i < line_.size() && hexDigit(line_[i]) >= 0; ++i) {
        // Fifteen digits fill at most 60 bits, so v cannot overflow; leading zeros count towards
        // the limit.
        if (i >= 15)
            return false;
        v = v * 16 + std::uint64_t(hexDigit(line_[i]));
    }
    if (i == 0)
        return false;
    std::size_t rest = line_.find_first_not_of(" \t", i);
    if (rest != std::string::npos && line_[rest] != ';')
        return false;
    // "20;x" stops at i = 2 with v = 2 * 16 + 0 = 32, and the ";" lets the extension pass unread.
    left_ = v;
    return true;
}

} // namespace lobbyClientNS
