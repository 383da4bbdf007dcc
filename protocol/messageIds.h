// Message ids as typed names, and the pieces of the typed dispatch that do
// not depend on a program's record namespace. Each family file names its ids
// through QV_MESSAGE_FAMILY (lobbyMsg::lobbyChat); each codec instance binds
// its record types to their ids (qvIdOf<tag_lobbyChat>) and generates its
// qvDispatch (codecInstance.h).
#ifndef QV_PROTOCOL_MESSAGEIDS_H
#define QV_PROTOCOL_MESSAGEIDS_H

#include <cstdint>
#include <type_traits>

// One message id. Every id is a type of its own and does not turn into a
// number by itself, so that an id cannot be handed on where the record of
// another is meant; `wire` is the number that travels in the frame.
template <uint32_t N>
struct qvMsgId {
    static constexpr unsigned long wire = N;

    // A received id against a named one: `id == lobbyMsg::lobbyPing`.
    friend constexpr bool operator==(qvMsgId, unsigned long id) { return id == N; }
};

// Specialised by each codec instance for the records that have an id, with
// `static constexpr uint32_t id`. A record without an id has none, so naming
// its id does not build.
template <typename Record>
struct qvRecordInfo;

// The id a record travels under.
template <typename Record>
inline constexpr qvMsgId<qvRecordInfo<Record>::id> qvIdOf{};

// What a dispatch hands to the fallback: an id the program does not handle
// (or does not know at all) with its decoded block, which may be null.
struct qvUnhandled {
    unsigned long id;
    void* record;
};

// Hands one record to the handler's overload for its type, or to the
// fallback when the handler has none.
template <typename Record, typename Handler>
decltype(auto) qvDeliver(Handler& handler, unsigned long id, void* record)
{
    if constexpr (std::is_invocable_v<Handler&, Record&>)
        return handler(*static_cast<Record*>(record));
    else
        return handler(qvUnhandled{id, record});
}

// A handler made of lambdas: qvOverload{[&](tag_lobbyPing& r) {...}, ...,
// [&](qvUnhandled m) {...}}.
template <typename... F>
struct qvOverload : F... {
    using F::operator()...;
};
template <typename... F>
qvOverload(F...) -> qvOverload<F...>;

// Names a family's ids: namespace family { constant per id }.
#define QV_MESSAGE_ID_CONSTANT(id_, name_, cap_) inline constexpr qvMsgId<id_> name_{};
#define QV_MESSAGE_FAMILY(family, ids) \
    namespace family {                 \
    ids(QV_MESSAGE_ID_CONSTANT)        \
    }

#endif
