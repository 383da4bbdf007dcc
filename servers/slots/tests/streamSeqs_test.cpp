// A player's stream table against a model of two ordered maps (played and
// made) and the journal's copy: every sequence of makes, plays, re-made
// queues, kept machine states, loads and journal writes leaves the same
// numbers in both. The queued results' origins against a map by number.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "slotsPlayer.h"
#include "streamSeqs.h"

namespace streamSeqs_test_unit {

namespace {

using namespace QV_SERVER_NS;

// The plain form: what the table must behave as.
struct mapModel {
    // played holds one past the highest number played in each stream, along with the kept machine
    // states; made holds the next number to hand out; journalled holds the values the journal took
    // last.
    streamTable played, made, journalled;

    uint32_t make(uint32_t machine, uint32_t mode)
    {
        auto m = made.try_emplace({machine, mode}, 0).first;
        // A stream played or loaded past its own makes is moved forward first: after a play of 5
        // the mark is 6, so the next make returns 6 and leaves 7.
        if (auto p = played.find({machine, mode}); p != played.end() && m->second < p->second)
            m->second = p->second;
        return m->second++;
    }
    void play(uint32_t machine, uint32_t mode, uint32_t seq)
    {
        uint32_t& p = played[{machine, mode}];
        // The mark only rises: a play of 5 followed by a play of 2 leaves 6. For 0xFFFFFFFF the
        // sum wraps to 0, so the mark stays where it was.
        if (seq + 1 > p)
            p = seq + 1;
    }
    void keep(uint32_t machine, uint32_t mode, uint32_t value)
    {
        auto s = played.find({machine, mode});
        // An absent entry counts as 0, so keeping 0 there adds nothing, whereas keeping 7 and then
        // 0 leaves an entry of 0. Unlike play, this can lower a value.
        if (s != played.end() ? s->second != value : value != 0)
            played[{machine, mode}] = value;
    }
    streamTable takeUnjournalled()
    {
        streamTable out;
        // A stream the journal has not seen yet is due even if its value is 0, so a missing entry
        // is tested apart from a differing one.
        for (const auto& [id, value] : played)
            if (auto j = journalled.find(id); j == journalled.end() || j->second != value)
                out[id] = value;
        // Marking what was just collected makes a second call, with no change in between, return
        // an empty table.
        for (const auto& [id, value] : out)
            journalled[id] = value;
        return out;
    }
};

struct op {
    enum kind { make, play, restart, keep, load, journalAll, journal } what;
    // For a play, value is the sequence number; for a keep, it is the machine state.
    uint32_t machine = 0, mode = 0, value = 0;
    streamTable record = {};
};

op make(uint32_t machine, uint32_t mode)
{
    return {op::make, machine, mode};
}
op play(uint32_t machine, uint32_t mode, uint32_t seq)
{
    return {op::play, machine, mode, seq};
}
op restart()
{
    return {op::restart};
}
op keepState(uint32_t machine, uint32_t value)
{
    // States live in the same table as the play marks, told apart by their mode, so they are
    // journalled and loaded along with them.
    return {op::keep, machine, kStateMode, value};
}
op load(streamTable record)
{
    return {op::load, 0, 0, 0, std::move(record)};
}
op journalAll()
{
    return {op::journalAll};
}
op journal()
{
    return {op::journal};
}

// Many machines, made from the highest id down so that each new stream
// goes in front of the others.
std::vector<op> manyMachines()
{
    std::vector<op> ops;
    for (uint32_t m = 1060; m > 1000; m -= 3) {
        ops.push_back(make(m, 0));
        ops.push_back(make(m, 1));
        // 1001 is below the other ids and comes back in each round, so an existing stream has to
        // be found again among newly inserted ones. It is never played, so the restart takes it
        // back to 0.
        ops.push_back(make(1001, 0));
        ops.push_back(play(m, 0, 0));
        // The state runs through 0, 1, 2, 3 as m falls by 3: 1060 gives 0, which adds no entry,
        // and 1057 gives 1.
        ops.push_back(keepState(m, m & 3));
    }
    ops.push_back(journal());
    ops.push_back(restart());
    // Odd ids mix known machines with new ones: 1003 was played once and continues at 1, while
    // 1005 is new and starts at 0.
    for (uint32_t m = 1001; m < 1070; m += 2)
        ops.push_back(make(m, 0));
    return ops;
}

TEST(StreamSeqs, AgreesWithTheOrderedMaps)
{
    struct Case {
        const char* what;
        std::vector<op> ops;
    } cases[] = {
        {"one stream made ahead and played in order",
         {make(1001, 0), make(1001, 0), make(1001, 0), play(1001, 0, 0), play(1001, 0, 1), make(1001, 0)}},
        {"a re-made queue makes the unplayed results again",
         {make(1001, 0), make(1001, 0), make(1001, 0), play(1001, 0, 0), restart(), make(1001, 0), make(1001, 0),
          restart(), restart(), make(1001, 0)}},
        {"a refused request takes nothing: the refill starts where play stands",
         {make(2014, 0), make(2014, 0), restart(), make(2014, 0), make(2014, 0), play(2014, 0, 0), restart(),
          make(2014, 0)}},
        {"modes and machines each have their own numbers",
         {make(1001, 0), make(1001, 1), make(1001, 0), make(7002, 2), play(1001, 1, 0), play(7002, 2, 0), make(1001, 1),
          restart(), make(1001, 0), make(1001, 1), make(7002, 2), make(7002, 3)}},
        {"a play never moves a stream back",
         {play(1001, 0, 5), play(1001, 0, 2), make(1001, 0), restart(), make(1001, 0)}},
        {"the last sequence number wraps the stream to its start",
         {play(1001, 0, 0xFFFFFFFEu), make(1001, 0), play(1001, 0, 0xFFFFFFFFu), restart(), make(1001, 0)}},
        {"a machine state is kept only when it differs (none counts as 0)",
         {keepState(1001, 0), journal(), keepState(1001, 7), keepState(1001, 7), journal(), keepState(1001, 0),
          journal(), keepState(1002, 0)}},
        {"a loaded record replaces what was kept, not what was made",
         {make(1001, 0), play(1001, 0, 0), make(1003, 0), journalAll(),
          load({{{1001u, 0u}, 4u}, {{1002u, kStateMode}, 9u}}), make(1001, 0), make(1003, 0), journal(), restart(),
          make(1001, 0), make(1003, 0)}},
        {"the journal gets each change once",
         {journal(), play(1001, 0, 0), journal(), journal(), play(1001, 0, 0), journal(), play(1001, 0, 3),
          keepState(1001, 2), journal()}},
        {"sixty machines, each new one ahead of the rest", manyMachines()},
    };
    for (const Case& c : cases) {
        mapModel model;
        streamSeqs table;
        for (size_t step = 0; step < c.ops.size(); ++step) {
            const op& o = c.ops[step];
            const std::string at = std::string(c.what) + ", step " + std::to_string(step);
            switch (o.what) {
            case op::make: {
                // The number is read before countMade moves the stream on; the model's make does
                // both in one call.
                const uint32_t seq = table.nextToMake(o.machine, o.mode);
                table.countMade(o.machine, o.mode);
                EXPECT_EQ(seq, model.make(o.machine, o.mode)) << at;
                break;
            }
            case op::play:
                table.notePlayed(o.machine, o.mode, o.value);
                model.play(o.machine, o.mode, o.value);
                break;
            case op::restart:
                table.restartMade();
                // Numbers made but not played are given out again: three makes and a play of 0
                // leave the mark at 1, so the next makes return 1 and 2.
                model.made = model.played;
                break;
            case op::keep:
                table.keep(o.machine, o.mode, o.value);
                model.keep(o.machine, o.mode, o.value);
                break;
            case op::load:
                table.load(o.record);
                // Only played is replaced. In the load case 1001 was made once, then jumps to the
                // loaded 4, while 1003, absent from the record, carries on at 1 until the restart
                // sends it to 0.
                model.played = o.record;
                break;
            case op::journalAll:
                table.journalAll();
                // Counts everything kept as written without returning it, so the next journal step
                // yields just the later changes.
                model.journalled = model.played;
                break;
            case op::journal:
                EXPECT_EQ(table.takeUnjournalled(), model.takeUnjournalled()) << at;
                break;
            }
            // Stops the test at the first difference, since later steps would build on tables that
            // already disagree. An entry of 0 and a missing entry do not compare equal here.
            ASSERT_EQ(table.kept(), model.played) << at;
            for (const auto& [id, value] : model.played) {
                bool found = false;
                EXPECT_EQ(table.playedOf(id.first, id.second, &found), value) << at;
                EXPECT_TRUE(found) << at;
            }
        }
        // Starts as true so that the lookup has to clear it; no case uses machine 999.
        bool found = true;
        EXPECT_EQ(table.playedOf(999, 0, &found), 0u) << c.what;
        EXPECT_FALSE(found) << c.what;
    }
}

TEST(OriginTable, AgreesWithAMapByNumber)
{
    using origin = SlotsPlayer::resultOrigin;
    // Numbers: a long run played from the front (past the point where played
    // entries are dropped), a counter set back into the queue, a result
    // played out of order, a queue played empty and refilled.
    struct step {
        char what; // 'a' add, 'e' erase
        int32_t number;
    };
    std::vector<step> steps;
    for (int32_t n = 0; n < 10; ++n)
        steps.push_back({'a', n});
    // Keeps ten results queued while the front moves on: adding 10 plays 0, adding 89 plays 79,
    // which leaves 80 to 89.
    for (int32_t n = 10; n < 90; ++n) {
        steps.push_back({'a', n});
        steps.push_back({'e', n - 10});
    }
    // 85 is still queued, so this add must replace its origin and leave the size alone.
    steps.push_back({'a', 85});
    steps.push_back({'e', 84});
    // The second erase of 84 must report that nothing was there, as must 1000, which was never
    // added.
    steps.push_back({'e', 84});
    steps.push_back({'e', 1000});
    // Empties the queue, passing over the gap at 84; the refill below then starts from negative
    // numbers.
    for (int32_t n = 80; n < 90; ++n)
        steps.push_back({'e', n});
    steps.push_back({'a', -2});
    steps.push_back({'a', -1});
    steps.push_back({'e', -2});

    SlotsPlayer::originTable table;
    std::map<int32_t, origin> model;
    for (size_t i = 0; i < steps.size(); ++i) {
        const step& s = steps[i];
        // The step index is part of the origin, so the two adds of 85, at steps 160 and 170, carry
        // different ones.
        const origin o{1001, uint32_t(i), uint32_t(s.number), int32_t(i)};
        if (s.what == 'a') {
            table.add(s.number, o);
            model[s.number] = o;
        } else {
            EXPECT_EQ(table.erase(s.number), model.erase(s.number) == 1) << i;
        }
        ASSERT_EQ(table.size(), model.size()) << i;
        // Twelve to either side reaches past both ends of a ten-entry queue, so wrongly found
        // neighbours show up as well as lost entries.
        for (int32_t n = s.number - 12; n <= s.number + 12; ++n) {
            origin* found = table.find(n);
            auto it = model.find(n);
            ASSERT_EQ(found != nullptr, it != model.end()) << i << " " << n;
            if (found) {
                EXPECT_EQ(found->mode, it->second.mode) << i << " " << n;
            }
        }
    }
}

} // namespace

} // namespace streamSeqs_test_unit
