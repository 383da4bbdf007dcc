// B-tree index: structure after inserts and deletes, the rebalance order,
// duplicate keys, and a differential run against std::map.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "btree.h"

namespace btree_test_unit {

using namespace QV_SERVER_NS;

namespace {

// Compares instead of subtracting, since x - y can overflow for ints far apart.
int cmpInt(const void* a, const void* b)
{
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Keys live here for the life of the test binary, so their addresses are stable.
struct KeyPool {
    // Sized once in the constructor and never grown; growth would move the ints and leave trees
    // holding stale key pointers.
    std::vector<int> keys;
    KeyPool() : keys(4096)
    {
        for (int i = 0; i < 4096; ++i)
            keys[i] = i;
    }
    // There is no range check: an index must lie in 0..4095, so a test that needs larger keys must
    // enlarge the pool first.
    const int* operator[](int i) const { return &keys[i]; }
};
const KeyPool pool;

// Makes a distinct, non-null marker for each key from 0 up, such as 1 for key 0 and 71 for key 7,
// so a stored value cannot be mistaken for the nullptr that findItem gives for an absent key. The
// tests only compare these pointers and never follow them.
void* dataFor(int k)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(k * 10 + 1));
}

// Independent structural check: node fill, child counts, parent links, equal
// leaf depth and the node and pair totals.
struct Shape {
    int nodes = 0, items = 0, leafDepth = -1;
    std::string error;
};

// Recurses from n and adds its totals to s. A fault does not stop the walk, so s.error holds the
// last one found, and an empty string means none.
void walkShape(tag_node* n, tag_node* parent, bool isRoot, int depth, Shape& s)
{
    ++s.nodes;
    s.items += n->count;
    if (n->parent != parent)
        s.error = "parent";
    // The root may go down to one pair, while other nodes must keep two to four.
    if (n->count > 4 || n->count < (isRoot ? 1 : 2))
        s.error = "fill " + std::to_string(n->count);
    bool internal = n->children[0] != nullptr;
    int kids = 0;
    // Counts over all six slots, not just the first count + 1, so that a stale pointer left behind
    // by a split or merge is noticed.
    for (int k = 0; k < 6; ++k)
        if (n->children[k])
            ++kids;
    // The fifth item slot and the sixth child slot must be empty once an operation has finished,
    // since a settled node holds at most four pairs and five children.
    if (n->items[4] || n->children[5])
        s.error = "spare slot used";
    if (internal) {
        if (kids != n->count + 1 || kids > 5)
            s.error = "children";
        for (int k = 0; k <= n->count; ++k)
            walkShape(n->children[k], n, false, depth + 1, s);
    } else {
        if (kids)
            s.error = "leaf with children";
        // The first leaf reached sets the depth that the later leaves must match; -1 means no leaf
        // has been seen yet.
        if (s.leafDepth < 0)
            s.leafDepth = depth;
        else if (s.leafDepth != depth)
            s.error = "leaf depth";
    }
}

::testing::AssertionResult sound(btree& t)
{
    // Two checks run one after the other: the tree's own validateNode, which reports by throwing,
    // and then walkShape, which does not rely on it. An empty tree passes a null root here and is
    // expected to be accepted.
    try {
        t.validateNode(t.getRoot());
    } catch (const btreeError& e) {
        return ::testing::AssertionFailure() << "validateNode: " << e.what();
    }
    // Must be read right after validateNode, whose walk leaves the number of pairs it visited.
    if (t.getCheckCount() != t.getItemCount())
        return ::testing::AssertionFailure() << "walk counted " << t.getCheckCount();
    // For an empty tree the walk is skipped and the totals stay 0, so the comparisons below also
    // demand node and item counts of 0.
    Shape s;
    if (t.getRoot())
        walkShape(t.getRoot(), nullptr, true, 0, s);
    if (!s.error.empty())
        return ::testing::AssertionFailure() << s.error;
    if (s.nodes != t.getNodeCount())
        return ::testing::AssertionFailure() << "nodeCount " << t.getNodeCount() << " vs " << s.nodes;
    if (s.items != t.getItemCount())
        return ::testing::AssertionFailure() << "itemCount";
    return ::testing::AssertionSuccess();
}

// Reads keys in slot order without sorting them, so a misplaced key shows up in the picture. The
// node must not be null.
std::vector<int> keysOf(tag_node* n)
{
    std::vector<int> v;
    for (int i = 0; i < n->count; ++i)
        v.push_back(*static_cast<const int*>(n->items[i]->key));
    return v;
}

// Level-by-level picture like "[3,6] / [1,2] [4,5] [7,8]" for a two-level tree.
std::string picture(btree& t)
{
    // Formats one node, for example "[4,5]"; the comma goes before each key but the first.
    auto fmt = [](tag_node* n) {
        std::string s = "[";
        auto k = keysOf(n);
        for (size_t i = 0; i < k.size(); ++i)
            s += (i ? "," : "") + std::to_string(k[i]);
        return s + "]";
    };
    tag_node* r = t.getRoot();
    if (!r)
        return "";
    std::string s = fmt(r);
    // A root without a first child is a leaf and prints alone, as in "[1,3,4,5]". Only the root
    // and its children are printed, so a three-level tree would lose its leaves here.
    if (r->children[0]) {
        s += " /";
        for (int i = 0; i <= r->count; ++i)
            s += " " + fmt(r->children[i]);
    }
    return s;
}

// Inserts in the order listed, which matters because the order decides the splits. Each key gets
// dataFor(k), so later checks can work out the expected data from the key alone.
void insertAll(btree& t, std::initializer_list<int> ks)
{
    for (int k : ks)
        t.insertItem(pool[k], dataFor(k), true);
}

} // namespace

TEST(BTree, FirstInsertAndFifthAscendingSplit)
{
    btree t(cmpInt);
    EXPECT_EQ(t.getRoot(), nullptr);
    insertAll(t, {1});
    EXPECT_EQ(t.getItemCount(), 1);
    EXPECT_EQ(t.getNodeCount(), 1);
    insertAll(t, {2, 3, 4});
    EXPECT_EQ(t.getNodeCount(), 1);
    // Four keys fill the root. The fifth overflows it: the middle key 3 moves up into a new root,
    // and the rest divide into two leaves, which takes the node count from 1 to 3.
    insertAll(t, {5});
    EXPECT_EQ(picture(t), "[3] / [1,2] [4,5]");
    EXPECT_EQ(t.getNodeCount(), 3);
    EXPECT_TRUE(sound(t));
}

TEST(BTree, SplitCascadesToNewRoot)
{
    btree t(cmpInt);
    // In ascending order the last leaf splits at 5, 8, 11, 14 and 17, sending up 3, 6, 9, 12 and
    // 15. The fifth of these overflows the root in turn, so 17 is the smallest count that reaches
    // three levels this way.
    for (int k = 1; k <= 17; ++k) {
        t.insertItem(pool[k], dataFor(k), true);
        ASSERT_TRUE(sound(t)) << "after " << k;
    }
    // 17 ascending keys need three levels.
    tag_node* r = t.getRoot();
    // These are assertions, not expectations, because the next line would follow a null child.
    ASSERT_NE(r->children[0], nullptr);
    ASSERT_NE(r->children[0]->children[0], nullptr);
    for (int k = 1; k <= 17; ++k)
        EXPECT_EQ(t.findItem(pool[k]), dataFor(k));
    EXPECT_EQ(t.findItem(pool[18]), nullptr);
}

TEST(BTree, DuplicateKeyUpdatesOrThrows)
{
    btree t(cmpInt);
    insertAll(t, {1, 2, 3, 4, 5, 6, 7});
    int otherSeven = 7; // equal key, different pointer
    void* newData = reinterpret_cast<void*>(0x777);
    EXPECT_TRUE(t.insertItem(&otherSeven, newData, true));
    EXPECT_EQ(t.findItem(pool[7]), newData);
    // findItem returns only the data, so findNode is used to reach the stored pair and see which
    // key pointer it holds.
    int idx = -1;
    tag_node* n = t.findNode(pool[7], &idx);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->items[idx]->key, pool[7]) << "the first key pointer stays";
    EXPECT_EQ(t.getItemCount(), 7);

    // Picture and node count are taken before the refused insert, to show that the throw leaves
    // the tree as it was, with no node split on the way down.
    std::string before = picture(t);
    int nodes = t.getNodeCount();
    // Reaching FAIL means that the insert returned normally. It records a fatal failure and leaves
    // the test.
    try {
        t.insertItem(pool[3], dataFor(99), false);
        FAIL() << "no throw";
    } catch (const btreeError& e) {
        EXPECT_STREQ(e.what(),
                     "btree::insertItem() - inserting with a key that already exists in the index "
                     "where 'allowUpdate' is set to false.\n");
    }
    EXPECT_EQ(picture(t), before);
    EXPECT_EQ(t.getNodeCount(), nodes);
    EXPECT_EQ(t.getItemCount(), 7);
    EXPECT_EQ(t.findItem(pool[3]), dataFor(3));
    // A new key with allowUpdate false is simply stored.
    EXPECT_TRUE(t.insertItem(pool[8], dataFor(8), false));
    EXPECT_TRUE(sound(t));
}

TEST(BTree, DeleteOnlyAndAbsent)
{
    btree t(cmpInt);
    // Starts out non-null, so that finding nullptr afterwards proves deleteItem clears it even
    // when the tree is empty.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(t.deleteItem(pool[1], &out));
    EXPECT_EQ(out, nullptr);
    insertAll(t, {1});
    EXPECT_TRUE(t.deleteItem(pool[1], &out));
    EXPECT_EQ(out, dataFor(1));
    // Removing the last pair must also release the root node; an empty tree has no node at all.
    EXPECT_EQ(t.getRoot(), nullptr);
    EXPECT_EQ(t.getNodeCount(), 0);
    EXPECT_EQ(t.getItemCount(), 0);
    insertAll(t, {1, 2, 3});
    // Set to non-null again, this time for an absent key in a tree that does hold pairs.
    out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(t.deleteItem(pool[9], &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(sound(t));
}

// The rebalance order of a leaf fallen to one pair: borrow right (sibling of
// 3 or more) -> merge into the right (first child only) -> borrow left ->
// merge into the left.
struct RebalanceCase {
    const char* name;
    std::vector<int> inserts;
    const char* before;
    // In every case below this key sits in a leaf, so the rebalancing starts there and no
    // successor is involved.
    int del;
    const char* after;
};

class BTreeRebalance : public ::testing::TestWithParam<RebalanceCase> {};

TEST_P(BTreeRebalance, Order)
{
    const RebalanceCase& c = GetParam();
    btree t(cmpInt);
    for (int k : c.inserts)
        t.insertItem(pool[k], dataFor(k), true);
    // Stops the case if the starting shape differs, since the deletion would then exercise some
    // other branch than the one named.
    ASSERT_EQ(picture(t), c.before);
    void* out = nullptr;
    ASSERT_TRUE(t.deleteItem(pool[c.del], &out));
    EXPECT_EQ(out, dataFor(c.del));
    EXPECT_EQ(picture(t), c.after);
    EXPECT_TRUE(sound(t));
}

// In a borrow the separator comes down and the sibling's nearest key replaces it: deleting 4
// leaves [5], then 6 comes down and 7 goes up, giving [5,6] and [8,9]. In a merge the separator
// joins both leaves: deleting 1 leaves [2], which takes 3 and [4,5] to become [2,3,4,5]. When that
// separator was the root's only key, as in RootCollapses, the merged leaf becomes the root.
INSTANTIATE_TEST_SUITE_P(
    Cases, BTreeRebalance,
    ::testing::Values(
        // Both siblings hold three: the right one lends.
        RebalanceCase{"BorrowRightBeforeLeft",
                      {1, 2, 3, 4, 5, 6, 7, 8, 0, 9},
                      "[3,6] / [0,1,2] [4,5] [7,8,9]",
                      4,
                      "[3,7] / [0,1,2] [5,6] [8,9]"},
        // First child, right sibling of two: merge into the right.
        RebalanceCase{"MergeRightFromFirstChild",
                      {1, 2, 3, 4, 5, 6, 7, 8},
                      "[3,6] / [1,2] [4,5] [7,8]",
                      1,
                      "[6] / [2,3,4,5] [7,8]"},
        // Middle child, right sibling of two, left of three: borrow left.
        RebalanceCase{"BorrowLeftWhenRightHasTwo",
                      {1, 2, 3, 4, 5, 6, 7, 8, 0},
                      "[3,6] / [0,1,2] [4,5] [7,8]",
                      5,
                      "[2,6] / [0,1] [3,4] [7,8]"},
        // Middle child, both siblings of two: merge into the left.
        RebalanceCase{
            "MergeLeftFromMiddle", {1, 2, 3, 4, 5, 6, 7, 8}, "[3,6] / [1,2] [4,5] [7,8]", 4, "[6] / [1,2,3,5] [7,8]"},
        // Last child: borrow from the left.
        RebalanceCase{"LastChildBorrowsLeft",
                      {10, 20, 30, 40, 50, 60, 70, 80, 0, 90, 100, 110, 75},
                      "[30,60,90] / [0,10,20] [40,50] [70,75,80] [100,110]",
                      110,
                      "[30,60,80] / [0,10,20] [40,50] [70,75] [90,100]"},
        // Single-pair root merged away: the sibling becomes the root.
        RebalanceCase{"RootCollapses", {1, 2, 3, 4, 5}, "[3] / [1,2] [4,5]", 2, "[1,3,4,5]"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BTree, InternalDeleteUsesSuccessor)
{
    btree t(cmpInt);
    insertAll(t, {1, 2, 3, 4, 5, 6, 7, 8, 0, 9});
    ASSERT_EQ(picture(t), "[3,6] / [0,1,2] [4,5] [7,8,9]");
    void* out = nullptr;
    // 6 sits in the root. Its successor 7, the smallest key of the leaf to its right, takes its
    // place, and that leaf keeps [8,9], still two pairs, so nothing needs rebalancing.
    ASSERT_TRUE(t.deleteItem(pool[6], &out));
    EXPECT_EQ(out, dataFor(6));
    EXPECT_EQ(picture(t), "[3,7] / [0,1,2] [4,5] [8,9]");
    EXPECT_TRUE(sound(t));
}

// Runs the same random operations on the tree and on a std::map, and compares the answers after
// each one.
TEST(BTree, DifferentialAgainstStdMap)
{
    // The seeds are fixed so that a failure can be repeated from the seed and operation number in
    // its message.
    for (unsigned seed : {1u, 7u, 20261214u}) {
        btree t(cmpInt);
        std::map<int, void*> ref;
        std::mt19937 rng(seed);
        const int keySpace = seed == 7u ? 64 : 1500; // a small space forces many merges
        for (int op = 0; op < 10000; ++op) {
            // The key space must stay within the pool's 4096 keys, since k indexes it directly.
            int k = int(rng() % keySpace);
            // Out of ten, four operations insert or update, one inserts without update, two look
            // up and three delete.
            int kind = int(rng() % 10);
            if (kind < 4) { // insert or update
                // Each operation stores a different, non-null value, so an update that was lost
                // would show up as old data.
                void* d = reinterpret_cast<void*>(static_cast<intptr_t>(op + 1));
                t.insertItem(pool[k], d, true);
                ref[k] = d;
            } else if (kind < 5) { // insert without update
                bool present = ref.count(k) != 0;
                // Both outcomes are checked: returning normally is right only for a new key, and
                // throwing only for a present one. The map changes only after the insert has
                // succeeded.
                try {
                    t.insertItem(pool[k], dataFor(k), false);
                    ASSERT_FALSE(present) << "op " << op;
                    ref[k] = dataFor(k);
                } catch (const btreeError&) {
                    ASSERT_TRUE(present) << "op " << op;
                }
            } else if (kind < 7) { // find
                auto it = ref.find(k);
                ASSERT_EQ(t.findItem(pool[k]), it == ref.end() ? nullptr : it->second) << "op " << op;
            } else { // delete
                // Non-null at the start, so a failed delete has to overwrite it to match the
                // nullptr expected below.
                void* out = reinterpret_cast<void*>(1);
                auto it = ref.find(k);
                bool ok = t.deleteItem(pool[k], &out);
                ASSERT_EQ(ok, it != ref.end()) << "op " << op;
                ASSERT_EQ(out, it == ref.end() ? nullptr : it->second) << "op " << op;
                if (it != ref.end())
                    ref.erase(it);
            }
            // The full walk after every operation is slow but names the very step that broke the
            // structure.
            ASSERT_TRUE(sound(t)) << "seed " << seed << " op " << op;
            ASSERT_EQ(size_t(t.getItemCount()), ref.size());
        }
        // In-order walk equals the map.
        t.validateNode(t.getRoot());
        // Equal sizes, together with finding every key of the map below, mean that the tree holds
        // no extra pair.
        ASSERT_EQ(size_t(t.getCheckCount()), ref.size());
        for (auto& [k, d] : ref)
            ASSERT_EQ(t.findItem(pool[k]), d);
        // Drain in random order.
        std::vector<int> rest;
        for (auto& kv : ref)
            rest.push_back(kv.first);
        std::shuffle(rest.begin(), rest.end(), rng);
        for (int k : rest) {
            // Passes nullptr for the output, so the drain also covers callers that do not want the
            // data back.
            ASSERT_TRUE(t.deleteItem(pool[k], nullptr));
            ASSERT_TRUE(sound(t));
        }
        EXPECT_EQ(t.getRoot(), nullptr);
        EXPECT_EQ(t.getNodeCount(), 0);
    }
}

// Damages a leaf by hand in two ways, one at a time, to show that validateNode notices each and
// says which it was.
TEST(BTree, ValidateCatchesOutOfOrderKeys)
{
    btree t(cmpInt);
    insertAll(t, {1, 2, 3, 4, 5});
    int bad = 0;
    tag_node* leaf = t.getRoot()->children[1]; // [4,5]
    leaf->items[0]->key = &bad;                // 0 sorts before the root's 3
    try {
        t.validateNode(t.getRoot());
        FAIL();
    } catch (const btreeError& e) {
        EXPECT_STREQ(e.what(), "validateNode failed - out of order items.\n");
    }
    // The first damage is undone before the second is made; otherwise the order error could be
    // thrown in place of the parent error.
    leaf->items[0]->key = pool[4];
    tag_node* saved = leaf->parent;
    // The root still points down to this leaf, so only the link back up is wrong.
    leaf->parent = nullptr;
    try {
        t.validateNode(t.getRoot());
        FAIL();
    } catch (const btreeError& e) {
        EXPECT_STREQ(e.what(), "Parent of a node was incorrect.\n");
    }
    // Restored so that sound can pass and the tree is destroyed with its links intact.
    leaf->parent = saved;
    EXPECT_TRUE(sound(t));
}

TEST(BTree, NameAndConnectionComparators)
{
    std::string a = "Alice", b = "aLICE", c = "bob";
    EXPECT_EQ(cmpNames(&a, &b), 0);
    EXPECT_LT(cmpNames(&a, &c), 0);
    EXPECT_GT(cmpNames(&c, &a), 0);
    // These addresses are only compared, never followed. On a 64-bit platform hi is
    // 0xFFFFFFFFFFFFFFF0, which a signed comparison would read as -16 and wrongly place below lo.
    auto* lo = reinterpret_cast<const void*>(uintptr_t(0x1000));
    auto* hi = reinterpret_cast<const void*>(~uintptr_t(0) - 15); // high bit set: unsigned order
    EXPECT_EQ(cmpConnections(lo, hi), -1);
    EXPECT_EQ(cmpConnections(hi, lo), 1);
    EXPECT_EQ(cmpConnections(lo, lo), 0);
}

} // namespace btree_test_unit
