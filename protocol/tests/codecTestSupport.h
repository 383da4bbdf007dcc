// Test helpers generated from the catalogue lists: a deterministic
// pattern-fill of any record, a field-wise comparison, and a table of both by
// message id, for the lobby server's instance or for the instance whose
// codec header the test includes first.
#ifndef QV_PROTOCOL_TESTS_CODECTESTSUPPORT_H
#define QV_PROTOCOL_TESTS_CODECTESTSUPPORT_H

#ifndef QV_CODEC_NSQ
#include "lobbyServerCodec.h"
#endif

#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Fills records with values drawn from a small generator: every value width
// gets its high bit set now and then, strings hold bytes 1-255, arrays hold
// 0 to maxCount elements. The filler owns every string and array it makes.
class qvFiller {
public:
    // The seed is mixed by a multiplication and an addition modulo 2^32, so seed 0 starts at
    // 0x9E3779B9 and neighbouring seeds start far apart. Both maxima are inclusive; 0 gives only
    // empty arrays or empty strings.
    explicit qvFiller(uint32_t seed, uint32_t maxCount = 3, uint32_t maxString = 12)
        : state_(seed * 2654435761u + 0x9E3779B9u), maxCount_(maxCount), maxString_(maxString)
    {
        // The shifts and xors in next() map zero to zero, so a zero state would yield zeros for
        // good.
        if (state_ == 0)
            state_ = 1;
    }

    // One xorshift step. It maps only zero to zero, so from the nonzero start it never returns 0.
    // The values depend on the seed and the order of calls alone, so adding a draw anywhere
    // changes every value after it.
    uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    void fill(bool& v) { v = (next() & 1) != 0; }
    void fill(int32_t& v) { v = static_cast<int32_t>(next()); }
    void fill(uint32_t& v) { v = next(); }
    void fill(int16_t& v) { v = static_cast<int16_t>(next()); }
    void fill(uint16_t& v) { v = static_cast<uint16_t>(next()); }
    void fill(int8_t& v) { v = static_cast<int8_t>(next()); }
    void fill(uint8_t& v) { v = static_cast<uint8_t>(next()); }
    void fill(int64_t& v) { v = static_cast<int64_t>((static_cast<uint64_t>(next()) << 32) | next()); }
    // Needs its own overload where int64_t is long, since long long is then a distinct type; where
    // the two are the same type, the definitions would clash.
    void fill(long long& v) { v = static_cast<long long>((static_cast<uint64_t>(next()) << 32) | next()); }
    // Bytes run from 1 to 255, so no NUL falls inside the text and the strcmp in qvSame sees all
    // of it. With the default maximum of 12 the length is next() % 13, thus 0 to 12.
    void fill(char*& s)
    {
        uint32_t len = maxString_ ? next() % (maxString_ + 1) : 0;
        s = alloc<char>(len + 1);
        for (uint32_t i = 0; i < len; ++i)
            s[i] = static_cast<char>(1 + next() % 255);
        s[len] = 0;
    }

    uint32_t count() { return next() % (maxCount_ + 1); }

    // The buffer is zeroed, and the extra byte gives even an array of no elements real storage and
    // a non-null pointer. No constructors run, so T has to be a plain type that may start as zero
    // bytes.
    template <typename T>
    T* alloc(size_t n)
    {
        size_t bytes = n * sizeof(T) + 1;
        owned_.emplace_back(new char[bytes]());
        return reinterpret_cast<T*>(owned_.back().get());
    }

    // Copies fixed text into storage of the filler, for records whose char* fields need a chosen
    // value instead of a random one.
    char* string(char const* text)
    {
        char* s = alloc<char>(std::strlen(text) + 1);
        std::strcpy(s, text);
        return s;
    }

private:
    uint32_t state_;
    uint32_t maxCount_;
    uint32_t maxString_;
    // Growing this vector moves the owning pointers, not the buffers, so addresses already stored
    // in records stay valid. They end with the filler, which must therefore outlive the records it
    // filled.
    std::vector<std::unique_ptr<char[]>> owned_;
};

// Null equals the empty string because both travel as the same bytes and decode to empty text. For
// char* fields this non-template overload is preferred to the template below, which would compare
// addresses.
inline bool qvSame(char* const& a, char* const& b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}
template <typename T>
inline bool qvSame(T const& a, T const& b)
{
    return a == b;
}

// Generated per record: qvFill(record, filler), qvDiff(a, b) (empty when
// equal, else the path of the first field that differs) and qvHasArrays.
#define QV_F(t, n) f.fill(r->n);
#define QV_A(t, n, k)                   \
    for (size_t i_ = 0; i_ < (k); ++i_) \
        f.fill(r->n[i_]);
// A nested record is filled by its own qvFill, which must already be declared here: the record
// list has to name inner records before the ones that contain them.
#define QV_R(rec, n) qvFill(&r->n, f);
#define QV_RA(rec, n, k)                \
    for (size_t i_ = 0; i_ < (k); ++i_) \
        qvFill(&r->n[i_], f);
// The count field and the array are set from one draw, so they agree as long as ct can hold the
// filler's maximum count. A draw of 2 stores 2 in cn, allocates two elements and fills both; a
// draw of 0 stores 0 and a non-null pointer.
#define QV_V(ct, t, cn, n)                   \
    {                                        \
        uint32_t c_ = f.count();             \
        r->cn = static_cast<ct>(c_);         \
        r->n = f.alloc<t>(c_);               \
        for (uint32_t i_ = 0; i_ < c_; ++i_) \
            f.fill(r->n[i_]);                \
    }
// As QV_V, but each element is a record with its own qvFill, so arrays inside the elements draw
// counts of their own.
#define QV_VR(ct, rec, cn, n)                       \
    {                                               \
        uint32_t c_ = f.count();                    \
        r->cn = static_cast<ct>(c_);                \
        r->n = f.alloc<QV_CODEC_NSQ tag_##rec>(c_); \
        for (uint32_t i_ = 0; i_ < c_; ++i_)        \
            qvFill(&r->n[i_], f);                   \
    }
// QV_REC_ expands a record's field list with whichever field forms are defined at that moment; the
// same lists thus produce fill, comparison and array check in turn. The void casts keep a record
// without fields from warning about unused parameters.
#define QV_GEN_FILL(name)                                       \
    inline void qvFill(QV_CODEC_NSQ tag_##name* r, qvFiller& f) \
    {                                                           \
        (void)r;                                                \
        (void)f;                                                \
        QV_REC_##name                                           \
    }
QV_CODEC_RECORDS(QV_GEN_FILL)
#undef QV_GEN_FILL
#include "codecFieldFormsEnd.inc"

#define QV_F(t, n)           \
    if (!qvSame(a->n, b->n)) \
        return "." #n;
#define QV_A(t, n, k)                    \
    for (size_t i_ = 0; i_ < (k); ++i_)  \
        if (!qvSame(a->n[i_], b->n[i_])) \
            return "." #n "[" + std::to_string(i_) + "]";
#define QV_R(rec, n)                                        \
    if (std::string d_ = qvDiff(&a->n, &b->n); !d_.empty()) \
        return "." #n + d_;
#define QV_RA(rec, n, k)                                                \
    for (size_t i_ = 0; i_ < (k); ++i_)                                 \
        if (std::string d_ = qvDiff(&a->n[i_], &b->n[i_]); !d_.empty()) \
            return "." #n "[" + std::to_string(i_) + "]" + d_;
#define QV_V(ct, t, cn, n)                                         \
    if (a->cn != b->cn)                                            \
        return "." #cn;                                            \
    for (uint32_t i_ = 0; i_ < static_cast<uint32_t>(a->cn); ++i_) \
        if (!qvSame(a->n[i_], b->n[i_]))                           \
            return "." #n "[" + std::to_string(i_) + "]";
#define QV_VR(ct, rec, cn, n)                                           \
    if (a->cn != b->cn)                                                 \
        return "." #cn;                                                 \
    for (uint32_t i_ = 0; i_ < static_cast<uint32_t>(a->cn); ++i_)      \
        if (std::string d_ = qvDiff(&a->n[i_], &b->n[i_]); !d_.empty()) \
            return "." #n "[" + std::to_string(i_) + "]" + d_;
#define QV_GEN_DIFF(name)                                                                         \
    inline std::string qvDiff(QV_CODEC_NSQ tag_##name const* a, QV_CODEC_NSQ tag_##name const* b) \
    {                                                                                             \
        (void)a;                                                                                  \
        (void)b;                                                                                  \
        QV_REC_##name return std::string();                                                       \
    }
QV_CODEC_RECORDS(QV_GEN_DIFF)
#undef QV_GEN_DIFF
#include "codecFieldFormsEnd.inc"

#define QV_F(t, n)
#define QV_A(t, n, k)
#define QV_R(rec, n) || qvHasArrays(static_cast<QV_CODEC_NSQ tag_##rec const*>(nullptr))
#define QV_RA(rec, n, k) QV_R(rec, n)
#define QV_V(ct, t, cn, n) || true
#define QV_VR(ct, rec, cn, n) || true
#define QV_GEN_HAS(name)                                       \
    constexpr bool qvHasArrays(QV_CODEC_NSQ tag_##name const*) \
    {                                                          \
        return false QV_REC_##name;                            \
    }
QV_CODEC_RECORDS(QV_GEN_HAS)
#undef QV_GEN_HAS
#include "codecFieldFormsEnd.inc"

struct qvTestEntry {
    uint32_t id;
    char const* name;
    // Bytes of the record itself; strings and arrays it points to are not included.
    size_t size;
    // True also when the arrays sit in a nested record, since the check descends into QV_R and
    // QV_RA fields.
    bool hasArrays;
    // The untyped pointer must address a record of this entry's type, at least size bytes long;
    // the lambda casts it without a check.
    void (*fill)(void*, qvFiller&);
    std::string (*diff)(void const*, void const*);
};

// The null pointer passed to qvHasArrays only selects the overload and is never dereferenced. The
// lambdas capture nothing, which lets them convert to plain function pointers.
#define QV_GEN_TEST_ENTRY(id, name, cap)                                                           \
    qvTestEntry{id,                                                                                \
                "tag_" #name,                                                                      \
                sizeof(QV_CODEC_NSQ tag_##name),                                                   \
                qvHasArrays(static_cast<QV_CODEC_NSQ tag_##name const*>(nullptr)),                 \
                [](void* r, qvFiller& f) { qvFill(static_cast<QV_CODEC_NSQ tag_##name*>(r), f); }, \
                [](void const* a, void const* b) {                                                 \
                    return qvDiff(static_cast<QV_CODEC_NSQ tag_##name const*>(a),                  \
                                  static_cast<QV_CODEC_NSQ tag_##name const*>(b));                 \
                }},
// Built on the first call and kept until the program ends, so references and entry pointers taken
// from it stay valid.
inline std::vector<qvTestEntry> const& qvTestTable()
{
    static std::vector<qvTestEntry> const table{QV_CODEC_IDS(QV_GEN_TEST_ENTRY)};
    return table;
}
#undef QV_GEN_TEST_ENTRY

// Searches in table order, so the first entry wins if an id occurs twice; an id the table lacks
// gives null.
inline qvTestEntry const* qvTestFind(uint32_t id)
{
    for (qvTestEntry const& e : qvTestTable())
        if (e.id == id)
            return &e;
    return nullptr;
}

// The ids of the program's table, and every id of some inclusive ranges:
// the two agree when the program speaks exactly those families.
inline std::set<uint32_t> qvTableIds()
{
    size_t n = 0;
    qvCodecEntry const* table = QV_CODEC_NSQ qvCodecTable(&n);
    std::set<uint32_t> ids;
    // The set drops repeats, so comparing it with expected ids shows missing or extra ids but not
    // a duplicate entry.
    for (size_t i = 0; i < n; ++i)
        ids.insert(table[i].id);
    return ids;
}
// Both ends count: {5, 7} gives 5, 6 and 7. Overlapping ranges merge, and a range with lo above hi
// adds nothing. hi must stay below 0xFFFFFFFF, where ++id would wrap to 0 and the loop would not
// end.
inline std::set<uint32_t> qvIdRanges(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges)
{
    std::set<uint32_t> ids;
    for (auto [lo, hi] : ranges)
        for (uint32_t id = lo; id <= hi; ++id)
            ids.insert(id);
    return ids;
}

// Owns a decoded block.
struct qvBlockDeleter {
    // The block was allocated as a char array, so it must be released as one. Its record's strings
    // and arrays lie in the same block and need no release of their own.
    void operator()(void* p) const { delete[] static_cast<char*>(p); }
};
using qvBlock = std::unique_ptr<void, qvBlockDeleter>;

#endif
