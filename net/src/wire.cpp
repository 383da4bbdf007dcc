/*
 * Builds and cuts length-prefixed frames and reads the fields inside their payloads. Stream bytes
 * gather in a FrameReader, whose next() yields one frame per call; a PayloadReader can then walk a
 * payload field by field. Both keep pos_ within their data, so the unsigned size-minus-position
 * checks cannot wrap.
 */
#include "wire.h"

namespace vorsk {

void appendFrame(std::string& out, uint8_t type, uint32_t routingId, std::string_view payload)
{
    putBE32(out, uint32_t(payload.size() + 5));
    out.push_back(char(type));
    putBE32(out, routingId);
    out.append(payload.data(), payload.size());
}

bool PayloadReader::u8(uint8_t& v)
{
    if (data_.size() - pos_ < 1)
        return false;
    v = uint8_t(data_[pos_++]);
    return true;
}

bool PayloadReader::u16(uint16_t& v)
{
    if (data_.size() - pos_ < 2)
        return false;
    v = uint16_t(uint8_t(data_[pos_]) << 8 | uint8_t(data_[pos_ + 1]));
    pos_ += 2;
    return true;
}

bool PayloadReader::str(std::string& v, size_t maxLength)
{
    uint16_t n;
    // A length over maxLength fails with its two bytes already consumed; pos_ is not put back.
    if (!u16(n) || n > maxLength)
        return false;
    return bytes(v, n);
}

bool PayloadReader::bytes(std::string& v, size_t n)
{
    if (data_.size() - pos_ < n)
        return false;
    v.assign(data_.data() + pos_, n);
    pos_ += n;
    return true;
}

FrameReader::Result FrameReader::next(uint8_t& type, uint32_t& routingId, std::string& payload)
{
    size_t avail = buf_.size() - pos_;
    if (avail < 4) {
        if (pos_ > 0 && avail == 0) {
            releaseIdleBuffer(buf_);
            pos_ = 0;
        }
        return needMore;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
    uint32_t len = getBE32(p);
    // Below 5, len - 5 would wrap. Nothing is consumed here, so another call meets the same header
    // again.
    if (len < 5 || len - 5 > maxFrame_)
        return badFrame;
    if (avail - 4 < len) {
        // Keep only the unfinished frame so that the buffer never holds more
        // than one frame plus one read.
        if (pos_ > 0) {
            buf_.erase(0, pos_);
            pos_ = 0;
        }
        return needMore;
    }
    type = p[4];
    routingId = getBE32(p + 5);
    payload.assign(reinterpret_cast<const char*>(p + 9), len - 5);
    // A 3-byte payload has len 8, so pos_ moves 12. Cut frames stay in buf_ until it runs empty or
    // an unfinished frame is moved to the front.
    pos_ += 4 + len;
    if (pos_ == buf_.size()) {
        releaseIdleBuffer(buf_);
        pos_ = 0;
    }
    return gotFrame;
}

bool validName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    // Unsigned, so bytes from 0x80 up pass instead of comparing as negative.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool validServiceName(std::string_view name)
{
    // "a.b" passes, "a..b" does not.
    if (!validName(name) || name == "." || name.find("..") != std::string_view::npos)
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ' ')
            return false;
    return true;
}

} // namespace vorsk
