// Users by connection and routing id: the look-up every incoming record
// makes. An open-addressing table (linear probing, deletion by shifting the
// run back) keeps key and user in one slot, so a look-up with a thousand
// users online reads one cache line where a node-based hash reads three.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "srvNamespace.h"

class Connection3;

namespace qvsrv {

class userQueue;

class routeTable {
public:
    userQueue* find(Connection3* conn, uint32_t rid) const
    {
        if (count == 0)
            return nullptr;
        for (size_t i = home(conn, rid);; i = (i + 1) & mask()) {
            const slot& s = slots[i];
            if (!s.user)
                return nullptr;
            if (s.conn == conn && s.rid == rid)
                return s.user;
        }
    }

    // Sets the user of a route (a null user takes the route out).
    void set(Connection3* conn, uint32_t rid, userQueue* user)
    {
        if (!user) {
            erase(conn, rid);
            return;
        }
        if ((count + 1) * 4 > slots.size() * 3)
            grow();
        size_t i = home(conn, rid);
        for (; slots[i].user; i = (i + 1) & mask())
            if (slots[i].conn == conn && slots[i].rid == rid) {
                slots[i].user = user;
                return;
            }
        slots[i] = slot{conn, rid, user};
        ++count;
    }

    void erase(Connection3* conn, uint32_t rid)
    {
        if (count == 0)
            return;
        size_t i = home(conn, rid);
        for (;; i = (i + 1) & mask()) {
            if (!slots[i].user)
                return;
            if (slots[i].conn == conn && slots[i].rid == rid)
                break;
        }
        // Shift back every later entry of the run that may sit at the hole,
        // so that no probe from its home stops short of it.
        size_t hole = i;
        for (size_t j = (i + 1) & mask(); slots[j].user; j = (j + 1) & mask()) {
            size_t want = home(slots[j].conn, slots[j].rid);
            if (((j - want) & mask()) >= ((j - hole) & mask())) {
                slots[hole] = slots[j];
                hole = j;
            }
        }
        slots[hole] = slot{};
        --count;
    }

    void clear()
    {
        slots.clear();
        count = 0;
    }

    size_t size() const { return count; }

    template <typename F>
    void forEach(F&& f) const
    {
        for (const slot& s : slots)
            if (s.user)
                f(s.conn, s.rid, s.user);
    }

private:
    struct slot {
        Connection3* conn = nullptr;
        uint32_t rid = 0;
        userQueue* user = nullptr;
    };
    std::vector<slot> slots;
    size_t count = 0;

    size_t mask() const { return slots.size() - 1; }
    size_t home(Connection3* conn, uint32_t rid) const
    {
        uint64_t k = uint64_t(reinterpret_cast<uintptr_t>(conn)) ^ (uint64_t(rid) << 32 | rid);
        k *= 0x9E3779B97F4A7C15ull;
        return size_t(k >> 32) & mask();
    }
    void grow()
    {
        std::vector<slot> old;
        old.swap(slots);
        slots.assign(old.empty() ? 16 : old.size() * 2, slot{});
        count = 0;
        for (const slot& s : old)
            if (s.user)
                set(s.conn, s.rid, s.user);
    }
};

} // namespace qvsrv
