// Declares one program's message records and their codecs from the
// catalogue lists. Include it (once per translation unit) after defining:
//   QV_CODEC_NS_OPEN / QV_CODEC_NS_CLOSE  opening and closing of the namespace
//                                         of the record types (empty: global)
//   QV_CODEC_NSQ                          its qualifier, e.g. lobbyServerNS::
//                                         (or :: for the global namespace)
//   QV_CODEC_RECORDS(R)                   the record lists the program uses
// The codecs are free functions outside the namespace, overloaded on the
// record type: encodeX(Sink&, NS::tag_X const*) for the two encoding passes
// of codecBase.h and
// decodeX(stringBuilder&, structBuilder&, NS::tag_X*). Each record's id is
// qvIdOf<NS::tag_X>; NS::qvEncode(record) encodes a record under its id and
// NS::qvDispatch(id, block, handler) hands a decoded block to the handler's
// overload for its record. The program's id table comes from
// codecInstance.inc.
#include "codecBase.h"
#include "codecRecords.h"

#include <cstddef>
#include <cstdint>

QV_CODEC_NS_OPEN

#define QV_F(t, n) t n;
#undef QV_FA
#define QV_FA(t, n, alias) \
    union {                \
        t n;               \
        t alias;           \
    };
#define QV_A(t, n, k) t n[k];
#define QV_R(rec, n) tag_##rec n;
#define QV_RA(rec, n, k) tag_##rec n[k];
#define QV_V(ct, t, cn, n) \
    ct cn;                 \
    t* n;
#define QV_VR(ct, rec, cn, n) \
    ct cn;                    \
    tag_##rec* n;
#define QV_DECLARE_RECORD(name) \
    struct tag_##name {         \
        QV_REC_##name           \
    };
QV_CODEC_RECORDS(QV_DECLARE_RECORD)
#undef QV_DECLARE_RECORD
#undef QV_FA
#define QV_FA(t, n, alias) QV_F(t, n)
#include "codecFieldFormsEnd.inc"

// This program's message table, sorted by id.
qvCodecEntry const* qvCodecTable(size_t* count);
// Encode and decode through this program's table (the frame of codecBase.h).
std::string* qvEncodeMessage(void* record, unsigned long id);
void* qvDecodeMessage(std::string* data, unsigned long* id);

QV_CODEC_NS_CLOSE

// Smallest wire size of each record: its strings empty, its arrays empty.
#define QV_F(t, n) +QV_WIRE_##t
#define QV_A(t, n, k) +(k)*QV_WIRE_##t
#define QV_R(rec, n) +qvMinWireOf(static_cast<QV_CODEC_NSQ tag_##rec const*>(nullptr))
#define QV_RA(rec, n, k) +(k)*qvMinWireOf(static_cast<QV_CODEC_NSQ tag_##rec const*>(nullptr))
#define QV_V(ct, t, cn, n) +QV_WIRE_##ct
#define QV_VR(ct, rec, cn, n) +QV_WIRE_##ct
#define QV_DECLARE_CODECS(name)                                    \
    constexpr uint32_t qvMinWireOf(QV_CODEC_NSQ tag_##name const*) \
    {                                                              \
        return 0 QV_REC_##name;                                    \
    }                                                              \
    template <class Sink>                                          \
    bool encode##name(Sink& s, QV_CODEC_NSQ tag_##name const* r);  \
    bool decode##name(stringBuilder& sb, structBuilder& bb, QV_CODEC_NSQ tag_##name* r);
QV_CODEC_RECORDS(QV_DECLARE_CODECS)
#undef QV_DECLARE_CODECS
#include "codecFieldFormsEnd.inc"

// Each record's id. A record listed for two ids is a second definition of
// its qvRecordInfo here and does not build: give the second id a record of
// its own.
#define QV_RECORD_ID(id_, name_, cap_)              \
    template <>                                     \
    struct qvRecordInfo<QV_CODEC_NSQ tag_##name_> { \
        static constexpr uint32_t id = id_;         \
    };
QV_CODEC_IDS(QV_RECORD_ID)
#undef QV_RECORD_ID

QV_CODEC_NS_OPEN

// A new string with the whole frame of the record under its id, or null.
template <typename Record>
std::string* qvEncode(Record& record)
{
    return qvEncodeMessage(&record, qvIdOf<Record>.wire);
}

// Hands a decoded block to handler(tag_X&) for the record of its id. An id
// the handler has no overload for, an id this program does not know and a
// null block go to handler(qvUnhandled). Every overload returns one type.
template <typename Handler>
decltype(auto) qvDispatch(unsigned long id, void* record, Handler&& handler)
{
    if (record) {
        switch (id) {
#define QV_DISPATCH_CASE(id_, name_, cap_) \
    case id_:                              \
        return qvDeliver<QV_CODEC_NSQ tag_##name_>(handler, id, record);
            QV_CODEC_IDS(QV_DISPATCH_CASE)
#undef QV_DISPATCH_CASE
        default:
            break;
        }
    }
    return handler(qvUnhandled{id, record});
}

QV_CODEC_NS_CLOSE
