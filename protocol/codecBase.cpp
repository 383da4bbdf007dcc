/*
 * Moves messages between records in memory and a big-endian byte frame. To encode, qvEncodeFrame
 * finds the id's table entry, measures the record in one pass and writes it in a second pass into
 * a string of that exact size. To decode, qvDecodeFrame checks the magic, reads the id and lets
 * the entry's decoder pull fields from a stringBuilder while a structBuilder places them in one
 * heap block. When that block is too small, structBuilder replaces it and throws, and the frame is
 * decoded again from its start. The base codecs below are the steps that read or append a single
 * field.
 */
#include "codecBase.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>

// ---------------------------------------------------------------- stringBuilder

stringBuilder::~stringBuilder()
{
    release();
}

// Puts the builder back to its empty state. Borrowed bytes are just forgotten, since they belong
// to the string given to set; the own buffer is freed.
void stringBuilder::release()
{
    delete[] own_;
    own_ = nullptr;
    borrowed_ = nullptr;
    size_ = 0;
    pos_ = 0;
}

// Makes room for need bytes in the own buffer. The buffer starts at 1024
// bytes and at least doubles, so a large message is not copied over and over.
bool stringBuilder::grow(size_t need)
{
    // Writing after reading starts a new message: the borrowed string is dropped, and its length
    // and read position must not pass for a capacity and a write position.
    if (borrowed_) {
        borrowed_ = nullptr;
        size_ = 0;
        pos_ = 0;
    }
    if (own_ && need <= static_cast<size_t>(size_))
        return true;
    if (need > static_cast<size_t>(INT32_MAX))
        return false;
    size_t cap = own_ ? static_cast<size_t>(size_) : 0;
    if (cap == 0)
        cap = 1024;
    // A need of 5000 takes a 1024-byte buffer through 2048 and 4096 to 8192. Above 2^30 the
    // doubling reaches 2^31, which int32_t cannot hold, so the clamp below brings it to INT32_MAX,
    // still at least need.
    while (cap < need)
        cap = cap * 2;
    if (cap > static_cast<size_t>(INT32_MAX))
        cap = INT32_MAX;
    char* fresh = new (std::nothrow) char[cap];
    if (!fresh)
        return false;
    // The old buffer is given up after the new one exists, so a failed allocation leaves the bytes
    // written so far intact.
    if (own_) {
        std::memcpy(fresh, own_, static_cast<size_t>(pos_));
        delete[] own_;
    }
    own_ = fresh;
    size_ = static_cast<int32_t>(cap);
    return true;
}

bool stringBuilder::append(char c)
{
    // While reading, pos_ is a read position and says nothing about bytes written, so the room
    // needed is counted from 0.
    if (borrowed_ || !own_ || pos_ >= size_) {
        if (!grow(static_cast<size_t>(borrowed_ ? 0 : pos_) + 1))
            return false;
    }
    own_[pos_++] = c;
    return true;
}

bool stringBuilder::appendBytes(void const* bytes, size_t n)
{
    size_t at = borrowed_ ? 0 : static_cast<size_t>(pos_);
    // Written as a subtraction so that a huge n cannot wrap the sum; at is never above INT32_MAX.
    if (n > static_cast<size_t>(INT32_MAX) - at)
        return false;
    if (!grow(at + n))
        return false;
    if (n)
        std::memcpy(own_ + pos_, bytes, n);
    pos_ += static_cast<int32_t>(n);
    return true;
}

// The string must outlive the reading and stay unchanged, because its bytes are not copied.
// Calling this again with the same string rewinds to its first byte, which qvDecodeFrame uses to
// restart.
bool stringBuilder::set(std::string* data)
{
    release();
    if (!data || data->size() > static_cast<size_t>(INT32_MAX))
        return false;
    borrowed_ = data->data();
    size_ = static_cast<int32_t>(data->size());
    pos_ = 0;
    return true;
}

char stringBuilder::get()
{
    if (borrowed_ && size_ > pos_)
        return borrowed_[pos_++];
    return 0;
}

// The data ends inside the n bytes: what is there, then zeros.
void stringBuilder::getBytesShort(void* out, size_t n, size_t have)
{
    if (have) {
        std::memcpy(out, borrowed_ + pos_, have);
        pos_ += static_cast<int32_t>(have);
    }
    std::memset(static_cast<char*>(out) + have, 0, n - have);
}

std::string* stringBuilder::getString() const
{
    char const* bytes = borrowed_ ? borrowed_ : own_;
    if (!bytes)
        return nullptr;
    size_t n = static_cast<size_t>(borrowed_ ? size_ : pos_);
    std::string* s = new (std::nothrow) std::string();
    if (!s)
        return nullptr;
    // A failed copy of the bytes becomes null, like a failed allocation of the string object, so
    // callers have one failure to check.
    try {
        s->assign(bytes, n);
    } catch (...) {
        delete s;
        return nullptr;
    }
    return s;
}

// ---------------------------------------------------------------- structBuilder

structBuilder::~structBuilder()
{
    delete[] block_;
}

// Empties the builder before throwing, so the destructor finds nothing left to free.
void structBuilder::fail()
{
    delete[] block_;
    block_ = nullptr;
    used_ = 0;
    capacity_ = 0;
    throw tag_codecFailure{2};
}

// Returns a place in the block or throws. Any throw frees the block that earlier pointers lead
// into, so a decoder must drop them all and begin again. Contents are not carried over to a larger
// block, and the returned bytes are not cleared.
void* structBuilder::addStruct(unsigned long size, unsigned long initialCapacity, unsigned long align)
{
    if (size > kCodecBlockLimit)
        fail();
    if (align == 0)
        align = 1;

    // With no initial capacity, a 2000-byte record does not fit the default 1024 and gets 2512
    // bytes, leaving 512 for the first strings and arrays.
    if (!block_) {
        uint64_t cap = initialCapacity ? initialCapacity : 1024;
        if (size > cap)
            cap = static_cast<uint64_t>(size) + 512;
        if (cap > kCodecBlockLimit)
            cap = kCodecBlockLimit; // never below size: size is within the limit
        block_ = new (std::nothrow) char[cap];
        if (!block_)
            fail();
        capacity_ = static_cast<uint32_t>(cap);
        used_ = static_cast<uint32_t>(size);
        return block_;
    }

    // Rounds the offset up to the alignment: with 13 bytes used and align 8, (13 + 7) & ~7 gives
    // 16. The mask works for powers of two only. The sums are 64-bit so they cannot wrap before
    // the limit check.
    uint64_t start = (static_cast<uint64_t>(used_) + align - 1) & ~static_cast<uint64_t>(align - 1);
    uint64_t need = start + size;
    // The block as a whole stays within the limit, not only each request:
    // many small arrays cannot add up to more than one large one could.
    if (need > kCodecBlockLimit)
        fail();
    if (need <= capacity_) {
        used_ = static_cast<uint32_t>(need);
        return block_ + start;
    }

    // Grow and start over. The block grows by 1024 bytes, to need + 512 when
    // that is short, and at least doubles, so that a long message restarts
    // only a few times.
    uint64_t cap = static_cast<uint64_t>(capacity_) + 1024;
    // Capacity 1024 with need 4000: 2048 is short, so 4512 is taken. Capacity 4096 with need 4100:
    // 5120 would do, but doubling makes it 8192. Here need is above the old capacity and within
    // the limit, so each restart has a strictly larger block and the restarts come to an end.
    if (cap < need)
        cap = need + 512;
    if (cap < static_cast<uint64_t>(capacity_) * 2)
        cap = static_cast<uint64_t>(capacity_) * 2;
    if (cap > kCodecBlockLimit)
        cap = kCodecBlockLimit;
    delete[] block_;
    block_ = new (std::nothrow) char[cap];
    if (!block_)
        fail();
    capacity_ = static_cast<uint32_t>(cap);
    // The block is kept but counted as empty, so the repeated decode places the record at offset 0
    // again and its initial capacity no longer matters.
    used_ = 0;
    throw tag_codecError{1};
}

// The caller owns the block from here on and frees it with delete[]; clearing the members keeps
// the destructor away from it.
void* structBuilder::getData()
{
    if (!block_ || used_ == 0)
        return nullptr;
    void* b = block_;
    block_ = nullptr;
    used_ = 0;
    capacity_ = 0;
    return b;
}

// ---------------------------------------------------------------- base codecs

namespace {

// Shifts instead of copying memory, so the result does not depend on the processor's byte order:
// 0x01020304 goes out as 01 02 03 04.
template <typename U>
bool putBE(stringBuilder& sb, U v)
{
    unsigned char b[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * (sizeof(U) - 1 - i)));
    return sb.appendBytes(b, sizeof(U));
}

// Bytes missing at the end of the data count as zeros in the low places: a u32 with just 12 34
// left reads as 0x12340000.
template <typename U>
U getBE(stringBuilder& sb)
{
    unsigned char b[sizeof(U)];
    sb.getBytes(b, sizeof(U));
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        v = static_cast<U>((v << 8) | b[i]);
    return v;
}

} // namespace

bool encodebool(stringBuilder& sb, bool* v)
{
    return sb.append(*v ? 1 : 0);
}
bool encodeint(stringBuilder& sb, int* v)
{
    return putBE<uint32_t>(sb, static_cast<uint32_t>(*v));
}
bool encodemLong(stringBuilder& sb, mLong* v)
{
    return putBE<uint32_t>(sb, static_cast<uint32_t>(*v));
}
bool encodemULong(stringBuilder& sb, mULong* v)
{
    return putBE<uint32_t>(sb, *v);
}
bool encodemShort(stringBuilder& sb, mShort* v)
{
    return putBE<uint16_t>(sb, static_cast<uint16_t>(*v));
}
bool encodemUShort(stringBuilder& sb, mUShort* v)
{
    return putBE<uint16_t>(sb, *v);
}
bool encodemByte(stringBuilder& sb, mByte* v)
{
    return sb.append(static_cast<char>(*v));
}
bool encodemUByte(stringBuilder& sb, mUByte* v)
{
    return sb.append(static_cast<char>(*v));
}
bool encodemI64(stringBuilder& sb, mI64* v)
{
    return putBE<uint64_t>(sb, static_cast<uint64_t>(*v));
}

// Goes through a local mI64 because int64_t and long long can be distinct types, and a pointer to
// one is then no pointer to the other.
bool encodemLongLong(stringBuilder& sb, mLongLong* v)
{
    mI64 x = static_cast<mI64>(*v);
    return encodemI64(sb, &x);
}

// The length excludes the NUL: "ab" is sent as 00 02 61 62 00.
bool encodecString(stringBuilder& sb, cString* v)
{
    char const* s = *v ? *v : "";
    size_t len = std::strlen(s);
    // A string cannot carry more than 65,535 characters: longer ones are cut
    // there, and the NUL is always a real one.
    if (len > 0xFFFF)
        len = 0xFFFF;
    mUShort L = static_cast<mUShort>(len);
    if (!encodemUShort(sb, &L))
        return false;
    if (!sb.appendBytes(s, len))
        return false;
    return sb.append(0);
}

bool decodebool(stringBuilder& sb, structBuilder&, bool* v)
{
    *v = sb.get() != 0;
    return true;
}

bool decodeint(stringBuilder& sb, structBuilder&, int* v)
{
    *v = static_cast<int>(getBE<uint32_t>(sb));
    return true;
}

bool decodemLong(stringBuilder& sb, structBuilder&, mLong* v)
{
    *v = static_cast<mLong>(getBE<uint32_t>(sb));
    return true;
}

bool decodemULong(stringBuilder& sb, structBuilder&, mULong* v)
{
    *v = getBE<uint32_t>(sb);
    return true;
}

bool decodemShort(stringBuilder& sb, structBuilder&, mShort* v)
{
    *v = static_cast<mShort>(getBE<uint16_t>(sb));
    return true;
}

bool decodemUShort(stringBuilder& sb, structBuilder&, mUShort* v)
{
    *v = getBE<uint16_t>(sb);
    return true;
}

bool decodemByte(stringBuilder& sb, structBuilder&, mByte* v)
{
    *v = static_cast<mByte>(sb.get());
    return true;
}

bool decodemUByte(stringBuilder& sb, structBuilder&, mUByte* v)
{
    *v = static_cast<mUByte>(sb.get());
    return true;
}

bool decodemI64(stringBuilder& sb, structBuilder&, mI64* v)
{
    *v = static_cast<mI64>(getBE<uint64_t>(sb));
    return true;
}

bool decodemLongLong(stringBuilder& sb, structBuilder& bb, mLongLong* v)
{
    mI64 x;
    decodemI64(sb, bb, &x);
    *v = static_cast<mLongLong>(x);
    return true;
}

bool decodecString(stringBuilder& sb, structBuilder& bb, cString* v)
{
    mUShort L;
    decodemUShort(sb, bb, &L);
    // L is widened before adding 1, so a length of 65,535 reserves 65,536 bytes instead of
    // wrapping to 0. The restart exception of addStruct passes through here.
    char* p = static_cast<char*>(bb.addStruct(static_cast<unsigned long>(L) + 1, 0));
    if (!p)
        return false;
    sb.getBytes(p, static_cast<size_t>(L) + 1);
    p[L] = 0;
    *v = p;
    return true;
}

void* qvReserveArray(stringBuilder& sb, structBuilder& bb, uint32_t count, size_t elemSize, size_t elemAlign,
                     uint32_t elemMinWire)
{
    // Both products are 64-bit, so a large count cannot wrap into a small size. A count of 1000
    // with 4 wire bytes each fails when 3000 bytes are left, before anything is reserved.
    uint64_t bytes = static_cast<uint64_t>(count) * elemSize;
    uint64_t wire = static_cast<uint64_t>(count) * elemMinWire;
    if (bytes > kCodecBlockLimit || wire > sb.remaining())
        throw tag_codecFailure{2};
    return bb.addStruct(static_cast<unsigned long>(bytes), 0, elemAlign);
}

// ---------------------------------------------------------------- frame

qvCodecEntry const* qvFindEntry(qvCodecEntry const* table, size_t n, unsigned long id)
{
    // Finds the first entry whose id is not below the wanted one; entries before lo are smaller,
    // those from hi on are not. With ids 10, 20, 30 a search for 25 stops at 30 and gives null. An
    // unsorted table would hide entries.
    size_t lo = 0, hi = n;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (table[mid].id < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < n && table[lo].id == id)
        return &table[lo];
    return nullptr;
}

void qvSizeSink::moreLengths()
{
    size_t cap = capacity_ * 2;
    auto more = std::make_unique<uint16_t[]>(cap);
    // The copy comes before the move, since lengths_ may point into the array that heap_ frees
    // when it takes the new one.
    std::memcpy(more.get(), lengths_, count_ * sizeof(uint16_t));
    heap_ = std::move(more);
    lengths_ = heap_.get();
    capacity_ = cap;
}

// The record and its strings must not change during the call: the second pass relies on the sizes
// and string lengths of the first and checks no bounds.
std::string* qvEncodeFrame(qvCodecEntry const* table, size_t n, void* record, unsigned long id)
{
    qvCodecEntry const* e = qvFindEntry(table, n, id);
    if (!e)
        return nullptr;
    // A record without fields is the head alone; its pointer is not read.
    bool fields = e->recordSize != 0;
    if (fields && !record)
        return nullptr;
    try {
        qvSizeSink size;
        // The head takes 8 bytes: 4 of magic and 4 of id. A record of one mLong and the string
        // "ab" adds 4 and 5, giving a frame of 17.
        size.add(8);
        if (fields && !e->size(size, record))
            return nullptr;
        if (size.bytes() > static_cast<uint64_t>(INT32_MAX))
            return nullptr;
        auto frame = std::make_unique<std::string>(static_cast<size_t>(size.bytes()), '\0');
        // The write sink borrows the lengths array, so size has to live until the last field is
        // written.
        qvWriteSink out(frame->data(), size.lengths());
        out.bytes("wKzR", 4);
        out.put(static_cast<mULong>(id));
        if (fields)
            e->write(out, record);
        return frame.release();
    } catch (std::bad_alloc const&) {
        // Never hand over a partial frame.
        return nullptr;
    }
}

void* qvDecodeFrame(qvCodecEntry const* table, size_t n, std::string* data, unsigned long* id)
{
    stringBuilder sb;
    structBuilder bb;
    if (!sb.set(data))
        return nullptr;
    static char const magic[4] = {'w', 'K', 'z', 'R'};
    // Data that ends early reads as 0, which matches no magic byte, so a null return here also
    // covers a short frame and leaves the caller's id untouched.
    for (char m : magic) {
        mUByte b;
        decodemUByte(sb, bb, &b);
        if (b != static_cast<mUByte>(m))
            return nullptr;
    }
    mULong wireId;
    decodemULong(sb, bb, &wireId);
    if (id)
        *id = wireId;
    qvCodecEntry const* e = qvFindEntry(table, n, wireId);
    if (!e)
        return nullptr;

    // Runs until one pass fits the block. Only the growth signal is caught; tag_codecFailure
    // leaves the function, and the destructors of bb and sb clean up.
    for (;;) {
        try {
            if (e->recordSize == 0) {
                // One byte stands for the record so that a block is handed over.
                bb.addStruct(1, e->initialCapacity);
            } else {
                void* rec = bb.addStruct(e->recordSize, e->initialCapacity, e->recordAlign);
                e->decode(sb, bb, rec);
            }
            break;
        } catch (tag_codecError const&) {
            // The block grew: read the message again from its start.
            sb.set(data);
            // Steps over the four magic bytes, already checked, then reads the id again so that
            // the position is at the first field.
            mULong skip;
            decodemULong(sb, bb, &skip);
            decodemULong(sb, bb, &wireId);
            if (id)
                *id = wireId;
        }
    }
    return bb.getData();
}
