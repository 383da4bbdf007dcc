// The result queue's ring against a double-ended queue: every sequence of
// adds at either end, takes from the front, clears, copies and moves leaves
// the same results in the same order, across the ring's wrap and growth.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "resultRing.h"

namespace resultRing_test_unit {

namespace {

using namespace QV_SERVER_NS;

// Reads short text scripts as queue operations, applies each step to a resultRing and to a
// std::deque serving as the model, and compares the two through expectSame once the step and its
// repeats are done. Results are numbered from 1 in the order they are made, so a lost, repeated or
// misplaced one shows by its number. A second test writes through front, back and the iterator and
// reads the changes back by index.
tag_SLOTS_RESULT numbered(int32_t n)
{
    tag_SLOTS_RESULT r{};
    r.number = n;
    // The last stop and the last word carry the number too, so a result copied only in part
    // compares unequal.
    r.stops[4] = int16_t(n);
    r.words[19] = -n;
    return r;
}

void expectSame(const resultRing& ring, const std::deque<tag_SLOTS_RESULT>& model, const std::string& what)
{
    ASSERT_EQ(ring.size(), model.size()) << what;
    ASSERT_EQ(ring.empty(), model.empty()) << what;
    size_t i = 0;
    for (const tag_SLOTS_RESULT& r : ring) {
        // Stops a ring that iterates too far before model[i] is read out of bounds; the check
        // after the loop catches one that ends early.
        ASSERT_LT(i, model.size()) << what;
        EXPECT_EQ(r.number, model[i].number) << what << " at " << i;
        EXPECT_EQ(r.stops[4], model[i].stops[4]) << what << " at " << i;
        EXPECT_EQ(r.words[19], model[i].words[19]) << what << " at " << i;
        EXPECT_EQ(ring[i].number, model[i].number) << what << " at " << i;
        ++i;
    }
    EXPECT_EQ(i, model.size()) << what;
    if (!model.empty()) {
        EXPECT_EQ(ring.front().number, model.front().number) << what;
        EXPECT_EQ(ring.back().number, model.back().number) << what;
    }
}

// b: add at the back, f: add at the front, t: take the front, c: clear,
// = : the ring replaced by a copy of itself, m: moved into a new ring,
// a: assigned from its own contents; a digit repeats the next step.
struct script {
    const char* what;
    const char* steps;
};

const script kScripts[] = {
    {"a queue kept at ten by spins, round the ring many times",
     "9bbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtb"
     "tbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtbtb"},
    {"a feature round takes two for one added", "9b9bbtt5tbtt9bbttbtt"},
    {"growth while the front is past the start", "9b9b9ttttt9b9b9b9b9b9b"},
    {"adds at the front wrap behind the start", "bbb9f9f9fttt9b"},
    {"grows from adds at the front", "9f9f9f9f9f9fb"},
    {"emptied and refilled", "9b9b9tttc9b9bt"},
    {"copied and moved mid-wrap", "9b9b9tttttbbb=bmtbab"},
    {"a copy of an empty ring", "=mbt=b"},
};

TEST(ResultRing, KeepsTheOrderADoubleEndedQueueKeeps)
{
    for (const script& s : kScripts) {
        resultRing ring;
        std::deque<tag_SLOTS_RESULT> model;
        int32_t next = 1;
        int repeat = 1;
        for (const char* c = s.steps; *c; ++c) {
            if (*c >= '1' && *c <= '9') {
                repeat = *c - '0';
                continue;
            }
            for (int k = 0; k < repeat; ++k) {
                switch (*c) {
                case 'b':
                    ring.push_back(numbered(next));
                    model.push_back(numbered(next++));
                    // Only this second call advances next, so ring and model receive the same
                    // number.
                    break;
                case 'f':
                    ring.push_front(numbered(next));
                    model.push_front(numbered(next++));
                    break;
                case 't':
                    // pop_front on an empty deque is undefined, so a script that takes too much
                    // stops the test here.
                    ASSERT_FALSE(model.empty()) << s.what;
                    ring.pop_front();
                    model.pop_front();
                    break;
                case 'c':
                    ring.clear();
                    model.clear();
                    break;
                case '=': {
                    const resultRing copy = ring;
                    // The extra result, numbered -1 as no scripted one is, shows whether the copy
                    // has storage of its own: it must not appear in the copy, and assigning the
                    // copy back must remove it from the ring.
                    ring.push_back(numbered(-1));
                    ring = copy;
                    expectSame(copy, model, std::string(s.what) + ": the copy");
                    break;
                }
                case 'm': {
                    resultRing moved(std::move(ring));
                    ring = std::move(moved);
                    break;
                }
                case 'a': {
                    // The results are held in a vector first, so assign does not read from the
                    // ring it is overwriting.
                    const std::vector<tag_SLOTS_RESULT> held(ring.begin(), ring.end());
                    ring.assign(held.begin(), held.end());
                    break;
                }
                }
            }
            repeat = 1;
            // The step reported is the character's offset in the script, digits included: in
            // "9b9bt" the take is step 4.
            expectSame(ring, model, std::string(s.what) + " after step " + std::to_string(c - s.steps));
        }
    }
}

TEST(ResultRing, AResultChangedInPlaceStaysChanged)
{
    resultRing ring;
    for (int32_t n = 1; n <= 20; ++n)
        ring.push_back(numbered(n));
    for (int k = 0; k < 5; ++k)
        ring.pop_front();
    ring.front().stops[0] = 77;
    ring.back().words[0] = 88;
    for (tag_SLOTS_RESULT& r : ring)
        r.words[1] = r.number * 2;
    // Twenty added and five taken leave numbers 6 to 20, so index 14 is the last result and index
    // 3 holds number 9, whose words[1] became 18.
    EXPECT_EQ(ring[0].stops[0], 77);
    EXPECT_EQ(ring[14].words[0], 88);
    EXPECT_EQ(ring[14].number, 20);
    EXPECT_EQ(ring[3].words[1], 18);
}

} // namespace

} // namespace resultRing_test_unit
