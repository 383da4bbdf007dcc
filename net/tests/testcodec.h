// The codec object of the transport tests: the frame head ("wKzR", the id
// big-endian) and one record type {seq, text}. Decoding anything else yields
// null, like a program's dispatcher for an unknown message.
#ifndef NET_TESTCODEC_H
#define NET_TESTCODEC_H

#include "Connection3.h"
#include "MessageFactory.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

struct TestRec {
    uint32_t seq;
    uint32_t length;
    char text[1]; // length bytes follow
};

namespace testcodec {
inline int decodedCount = 0;  // blocks decoded in this program so far
inline int encodedCount = 0;  // records encoded in this program so far
inline int releasedCount = 0; // decoded blocks released through the codec so far

inline void put32(std::string& s, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        s.push_back(char(v >> (8 * i)));
}
inline uint32_t get32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}
} // namespace testcodec

inline std::string* MessageFactory::encodeMessage(void* record, unsigned long id)
{
    using namespace testcodec;
    if (id < 1 || id > 9999)
        return nullptr; // unknown to this "program"
    auto* r = static_cast<TestRec*>(record);
    ++encodedCount;
    auto* s = new std::string("wKzR");
    put32(*s, uint32_t(id));
    put32(*s, r->seq);
    put32(*s, r->length);
    s->append(r->text, r->length);
    return s;
}

inline void* MessageFactory::decodeMessage(std::string* bytes, unsigned long* id)
{
    using namespace testcodec;
    const std::string& b = *bytes;
    if (b.size() < 16 || b.compare(0, 4, "wKzR") != 0)
        return nullptr;
    *id = get32(b, 4);
    if (*id < 1 || *id > 9999)
        return nullptr;
    uint32_t len = get32(b, 12);
    if (len != b.size() - 16)
        return nullptr;
    char* block = new char[sizeof(TestRec) + len];
    auto* r = reinterpret_cast<TestRec*>(block);
    r->seq = get32(b, 8);
    r->length = len;
    std::memcpy(r->text, b.data() + 16, len);
    r->text[len] = 0;
    ++decodedCount;
    return block;
}

inline void MessageFactory::releaseMessage(void* record)
{
    ++testcodec::releasedCount;
    delete[] static_cast<char*>(record);
}

// A record on the heap, as the senders keep them.
struct OwnedRec {
    explicit OwnedRec(uint32_t seq, const std::string& text) : block(new char[sizeof(TestRec) + text.size()])
    {
        auto* r = get();
        r->seq = seq;
        r->length = uint32_t(text.size());
        std::memcpy(r->text, text.data(), text.size());
    }
    ~OwnedRec() { delete[] block; }
    TestRec* get() { return reinterpret_cast<TestRec*>(block); }
    char* block;
};

#endif
