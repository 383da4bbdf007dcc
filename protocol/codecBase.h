// The wire layer of the message codec: field types, the byte buffer used while
// encoding and reading, the one-block allocator of a decoded message, the two
// codec exceptions and one encoder/decoder pair per base type.
//
// Frame: "wKzR", the message id (u32), then the record's fields in
// declaration order; every integer most significant byte first; a string is a
// u16 length L, its L characters and a NUL.
#ifndef QV_PROTOCOL_CODECBASE_H
#define QV_PROTOCOL_CODECBASE_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

// Field types of the message records. mLong and mULong are 32 bits wide on
// every processor; mI64 and mLongLong share one wire form.
typedef int32_t mLong;
typedef uint32_t mULong;
typedef int16_t mShort;
typedef uint16_t mUShort;
typedef int8_t mByte;
typedef uint8_t mUByte;
typedef int64_t mI64;
typedef long long mLongLong;
typedef char* cString;

// Largest decode block of one message, and so also the largest single
// reservation in it.
constexpr uint32_t kCodecBlockLimit = 5242880;

// Thrown by structBuilder::addStruct when the block had to grow: the message
// is decoded again from its start into the larger block.
struct tag_codecError {
    uint32_t code; // always 1
};

// Thrown when a message cannot be decoded (limit passed, count larger than
// the bytes that are left, no memory).
struct tag_codecFailure {
    uint32_t code; // always 2
};

// Collects the bytes of an outgoing message, or reads a received one.
class stringBuilder {
public:
    stringBuilder() = default;
    ~stringBuilder();
    stringBuilder(stringBuilder const&) = delete;
    stringBuilder& operator=(stringBuilder const&) = delete;

    // Adds one byte; false when no memory could be had for it.
    bool append(char c);
    // Adds n bytes at once; false (and nothing added) when no memory.
    bool appendBytes(void const* bytes, size_t n);

    // Makes the builder a reader of the received string (borrowed, not
    // owned). False for a null string or one too long to address.
    bool set(std::string* data);

    // Next byte of the data being read; 0 once the data is exhausted, and the
    // position then stays where it is.
    char get();

    // Copies up to n bytes into out, bytes past the end as 0; the position
    // moves over the bytes that were there.
    void getBytes(void* out, size_t n)
    {
        size_t have = remaining();
        if (n <= have) {
            std::memcpy(out, borrowed_ + pos_, n);
            pos_ += static_cast<int32_t>(n);
            return;
        }
        getBytesShort(out, n, have);
    }

    // Bytes not read yet (reading); 0 while writing.
    uint32_t remaining() const
    {
        if (!borrowed_ || size_ <= pos_)
            return 0;
        return static_cast<uint32_t>(size_ - pos_);
    }

    // A new string with the bytes written (writing) or borrowed (reading);
    // null when the builder holds neither or no memory is left.
    std::string* getString() const;

    int32_t position() const { return pos_; }
    int32_t size() const { return size_; }

private:
    bool grow(size_t need);
    void release();
    void getBytesShort(void* out, size_t n, size_t have);

    char* own_ = nullptr;            // own buffer while writing
    char const* borrowed_ = nullptr; // received bytes while reading
    int32_t size_ = 0;               // capacity (writing) or data length (reading)
    int32_t pos_ = 0;                // bytes written, or next byte to read
};

// Places a decoded message in one heap block: the record first, then every
// string and array it points to. The block is released with one array delete.
class structBuilder {
public:
    structBuilder() = default;
    ~structBuilder();
    structBuilder(structBuilder const&) = delete;
    structBuilder& operator=(structBuilder const&) = delete;

    // Reserves size bytes, aligned to align (a power of two, at most 16).
    // The initial capacity counts only for the first reservation (0 means
    // 1024). Throws tag_codecError when the block had to grow (the message is
    // then decoded again), tag_codecFailure when a request or the block
    // would pass kCodecBlockLimit or no memory is left.
    void* addStruct(unsigned long size, unsigned long initialCapacity, unsigned long align = 1);

    // Hands the block over; null when nothing was reserved.
    void* getData();

    uint32_t used() const { return used_; }
    uint32_t capacity() const { return capacity_; }

private:
    [[noreturn]] void fail();

    char* block_ = nullptr;
    uint32_t used_ = 0;
    uint32_t capacity_ = 0;
};

// Base codecs. Encoders return true when every byte was appended; decoders
// always return true (a byte past the end reads as 0).
bool encodebool(stringBuilder& sb, bool* v);
bool encodeint(stringBuilder& sb, int* v);
bool encodemLong(stringBuilder& sb, mLong* v);
bool encodemULong(stringBuilder& sb, mULong* v);
bool encodemShort(stringBuilder& sb, mShort* v);
bool encodemUShort(stringBuilder& sb, mUShort* v);
bool encodemByte(stringBuilder& sb, mByte* v);
bool encodemUByte(stringBuilder& sb, mUByte* v);
bool encodemI64(stringBuilder& sb, mI64* v);
bool encodemLongLong(stringBuilder& sb, mLongLong* v);
// Writes at most 65,535 characters and always a real NUL; a null string is
// sent as the empty string.
bool encodecString(stringBuilder& sb, cString* v);

bool decodebool(stringBuilder& sb, structBuilder& bb, bool* v);
bool decodeint(stringBuilder& sb, structBuilder& bb, int* v);
bool decodemLong(stringBuilder& sb, structBuilder& bb, mLong* v);
bool decodemULong(stringBuilder& sb, structBuilder& bb, mULong* v);
bool decodemShort(stringBuilder& sb, structBuilder& bb, mShort* v);
bool decodemUShort(stringBuilder& sb, structBuilder& bb, mUShort* v);
bool decodemByte(stringBuilder& sb, structBuilder& bb, mByte* v);
bool decodemUByte(stringBuilder& sb, structBuilder& bb, mUByte* v);
bool decodemI64(stringBuilder& sb, structBuilder& bb, mI64* v);
bool decodemLongLong(stringBuilder& sb, structBuilder& bb, mLongLong* v);
// Reserves L + 1 bytes in the block, copies L + 1 bytes and forces the NUL.
bool decodecString(stringBuilder& sb, structBuilder& bb, cString* v);

// Smallest number of wire bytes of each base type.
#define QV_WIRE_bool 1
#define QV_WIRE_int 4
#define QV_WIRE_mLong 4
#define QV_WIRE_mULong 4
#define QV_WIRE_mShort 2
#define QV_WIRE_mUShort 2
#define QV_WIRE_mByte 1
#define QV_WIRE_mUByte 1
#define QV_WIRE_mI64 8
#define QV_WIRE_mLongLong 8
#define QV_WIRE_cString 3

// A count about to be written: false for a negative one.
template <typename C>
inline bool qvWireCount(C c, uint32_t& n)
{
    if (c < 0)
        return false;
    n = static_cast<uint32_t>(c);
    return true;
}
inline bool qvWireCount(mUShort c, uint32_t& n)
{
    n = c;
    return true;
}
inline bool qvWireCount(mULong c, uint32_t& n)
{
    n = c;
    return true;
}
inline bool qvWireCount(mUByte c, uint32_t& n)
{
    n = c;
    return true;
}

// Reserves the elements of a variable array after its count was read. The
// count is taken as an unsigned 32-bit number; the message fails when the
// elements would pass the block limit or when even their smallest wire form
// is longer than what is left of the message.
void* qvReserveArray(stringBuilder& sb, structBuilder& bb, uint32_t count, size_t elemSize, size_t elemAlign,
                     uint32_t elemMinWire);

// A record is encoded in two passes over its fields. The first (qvSizeSink)
// adds up the frame's size and measures each string once; the second
// (qvWriteSink) writes every byte once into a string of exactly that size,
// taking each string's length from the first pass. The generated record
// encoders are templates over the pass.
class qvSizeSink {
public:
    qvSizeSink() = default;
    qvSizeSink(qvSizeSink const&) = delete;
    qvSizeSink& operator=(qvSizeSink const&) = delete;

    template <typename T>
    void put(T)
    {
        bytes_ += sizeof(T); // bool included: one byte
    }
    // A string is cut at 65,535 characters, as encodecString does.
    void put(cString s)
    {
        size_t len = s ? strnlen(s, 0xFFFF) : 0;
        if (count_ == capacity_)
            moreLengths();
        lengths_[count_++] = static_cast<uint16_t>(len);
        bytes_ += 3 + len;
    }

    uint64_t bytes() const { return bytes_; }
    void add(uint64_t n) { bytes_ += n; }
    uint16_t const* lengths() const { return lengths_; }

private:
    void moreLengths();

    uint64_t bytes_ = 0;
    uint16_t small_[64];
    std::unique_ptr<uint16_t[]> heap_;
    uint16_t* lengths_ = small_;
    size_t count_ = 0;
    size_t capacity_ = 64;
};

class qvWriteSink {
public:
    qvWriteSink(char* out, uint16_t const* lengths) : p_(out), lengths_(lengths) {}

    void put(bool v) { *p_++ = v ? 1 : 0; }
    template <typename T>
    void put(T v)
    {
        using U = std::make_unsigned_t<T>;
        U u = static_cast<U>(v);
        if constexpr (sizeof(U) == 1) {
            *p_ = static_cast<char>(u);
        } else {
            if constexpr (std::endian::native == std::endian::little)
                u = swapped(u);
            std::memcpy(p_, &u, sizeof(U));
        }
        p_ += sizeof(U);
    }
    void put(cString s)
    {
        uint16_t len = *lengths_++;
        put(len);
        if (len)
            std::memcpy(p_, s, len);
        p_[len] = 0; // always a real NUL, also where a long string was cut
        p_ += len + 1;
    }
    void bytes(void const* b, size_t n)
    {
        std::memcpy(p_, b, n);
        p_ += n;
    }

private:
    template <typename U>
    static U swapped(U v)
    {
        if constexpr (sizeof(U) == 2)
            return static_cast<U>(__builtin_bswap16(v));
        else if constexpr (sizeof(U) == 4)
            return static_cast<U>(__builtin_bswap32(v));
        else
            return static_cast<U>(__builtin_bswap64(v));
    }

    char* p_;
    uint16_t const* lengths_;
};

// One id of a program's message table.
struct qvCodecEntry {
    uint32_t id;
    uint32_t initialCapacity; // first reservation; 0 means 1024
    uint32_t recordSize;      // 0 for the records without fields
    uint32_t recordAlign;
    bool (*size)(qvSizeSink&, void const*);   // false: a count the record cannot carry
    void (*write)(qvWriteSink&, void const*); // only after size said yes
    bool (*decode)(stringBuilder&, structBuilder&, void*);
    char const* name;
};

// The frame around a record, for one table sorted by id. Encoding returns a
// new string or null (unknown id, failed append, bad record); decoding
// returns the block or null, stores the id once the magic matched, and lets
// tag_codecFailure and allocation failures pass to the caller.
qvCodecEntry const* qvFindEntry(qvCodecEntry const* table, size_t n, unsigned long id);
std::string* qvEncodeFrame(qvCodecEntry const* table, size_t n, void* record, unsigned long id);
void* qvDecodeFrame(qvCodecEntry const* table, size_t n, std::string* data, unsigned long* id);

#endif
