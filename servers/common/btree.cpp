/*
 * Keeps key and data pairs sorted in a balanced tree whose internal nodes hold pairs as well as
 * leaves. An insert walks down to a leaf and, when that leaf is full, splits it and pushes the
 * middle pair up, possibly as far as a new root. A delete takes the pair out of a leaf, or
 * replaces it with its successor from a leaf, and then borrows from or merges with siblings
 * upwards while a node is short. Parent links, the null state of unused slots and the two counters
 * must stay right through each step, because later operations read them.
 */
#include "btree.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "srvText.h"

namespace qvsrv {

namespace {

// These texts travel in btreeError through fail(). Only this first one reports a caller's mistake;
// the others mean that the tree's own rules are broken.
const char* const kDupInsert =
    "btree::insertItem() - inserting with a key that already exists in the index where "
    "'allowUpdate' is set to false.\n";
const char* const kDupPushUp =
    "btree::pushUp() - we found a duplicate key. this should have been handled in "
    "btree::insertItem() so something is totally horked.\n";
const char* const kDupSplit =
    "btree::splitNode() - we found a duplicate key. this should have been handled in "
    "btree::insertItem() so something is totally horked.\n";
const char* const kBadPointPushUp =
    "btree::pushUp() - insertPoint is < 0 so something is totally horked (should be impossible).\n";
const char* const kBadPointSplit =
    "btree::splitNode() - insertPoint is < 0 so something is totally horked (should be impossible).\n";
const char* const kLeafEmptied = "deleteLeafItem() had error - node count was 0, but node was not root.\n";
const char* const kBadBranches = "a seemingly internal node had incorrect number of branches.\n";
const char* const kBadParent = "Parent of a node was incorrect.\n";
const char* const kOutOfOrder = "validateNode failed - out of order items.\n";
const char* const kBadCount = "a node had an incorrect number of items.\n";

[[noreturn]] void fail(const char* text)
{
    throw btreeError(text);
}

} // namespace

int cmpNames(const void* a, const void* b)
{
    // The arguments point to std::string objects, not to characters, so an index using this
    // comparator must be given the address of a string for lookups too.
    return srvStricmp(*static_cast<const std::string*>(a), *static_cast<const std::string*>(b));
}

int cmpConnections(const void* a, const void* b)
{
    // The pointers are compared as integers because ordering unrelated pointers directly is
    // unspecified, and a difference might not fit in the int result.
    uintptr_t x = reinterpret_cast<uintptr_t>(a);
    uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x == y ? 0 : 1);
}

btree::btree(btreeCompare cmp)
    : root(nullptr), compare(cmp), itemCount(0), nodeCount(0), checkCount(0), checkLast(nullptr)
{
}

btree::~btree()
{
    if (root)
        freeNode(root);
    root = nullptr;
}

tag_node* btree::newNode()
{
    tag_node* n = new tag_node;
    // Zeroing makes the new node a leaf without a parent and sets its unused slots to null, which
    // the leaf tests, freeNode() and walk() rely on.
    std::memset(n, 0, sizeof *n);
    ++nodeCount;
    return n;
}

void btree::releaseNode(tag_node* node)
{
    // Frees the node alone. The caller must already have moved its pairs and children elsewhere.
    delete node;
    --nodeCount;
}

tag_node* btree::findNode(const void* key, int* index)
{
    tag_node* node = root;
    while (node) {
        tag_node* next = nullptr;
        for (int i = 0; i < node->count; ++i) {
            // The searched key is the first argument and the stored key the second, the order that
            // btreeCompare declares. A match can end the search in an internal node.
            int r = compare(key, node->items[i]->key);
            if (r == 0) {
                if (index)
                    *index = i;
                return node;
            }
            if (r < 0) {
                next = node->children[i];
                break;
            }
            // The key is greater than the last pair, so the search goes on in the rightmost child.
            // In a leaf that child is null, which ends the loop with no match.
            if (i == node->count - 1) {
                next = node->children[node->count];
                break;
            }
        }
        node = next;
    }
    return nullptr;
}

void* btree::findItem(const void* key)
{
    int i = 0;
    tag_node* node = findNode(key, &i);
    // Data stored as null looks the same here as a missing key; findNode() tells them apart.
    return node ? node->items[i]->data : nullptr;
}

// First slot whose key is greater than `key`, or count; *duplicate set when
// an equal key is met.
int btree::insertPoint(tag_node* node, const void* key, bool* duplicate)
{
    *duplicate = false;
    // With keys 10, 20 and 30, a new key 25 gives 2, which is both the slot for the pair and the
    // index of the child to descend into.
    for (int i = 0; i < node->count; ++i) {
        int r = compare(key, node->items[i]->key);
        if (r == 0) {
            *duplicate = true;
            return i;
        }
        if (r < 0)
            return i;
    }
    return node->count;
}

bool btree::insertItem(const void* key, void* data, bool allowUpdate)
{
    if (!root) {
        tag_node* n = newNode();
        tag_dataChunk* pair = new tag_dataChunk{key, data};
        ++itemCount;
        n->items[0] = pair;
        n->count = 1;
        root = n;
        return true;
    }

    tag_node* node = root;
    int pos = 0;
    for (;;) {
        bool dup = false;
        pos = insertPoint(node, key, &dup);
        // Duplicates are looked for in each node on the way down, since the equal key may sit
        // above the leaves.
        if (dup) {
            if (!allowUpdate)
                fail(kDupInsert);
            // Only the data changes. The pair keeps the key pointer from the first insert, so that
            // earlier key must stay valid, not the one passed now.
            node->items[pos]->data = data;
            return true;
        }
        // Leaves are the nodes without a first child; new pairs enter the tree only there.
        if (!node->children[0])
            break;
        node = node->children[pos];
    }

    tag_dataChunk* pair = new tag_dataChunk{key, data};
    ++itemCount;
    if (node->count < 4)
        doInsert(node, nullptr, pair, pos);
    else
        splitNode(node, pos, pair, nullptr);
    return true;
}

void btree::doInsert(tag_node* node, tag_node* rightChild, tag_dataChunk* pair, int i)
{
    // Both shifts run from the high end so that no slot is overwritten before it is copied. The
    // new child belongs to the right of the new pair, hence i + 1; a leaf insert passes null for
    // it.
    for (int k = node->count; k > i; --k)
        node->items[k] = node->items[k - 1];
    for (int k = node->count + 1; k > i + 1; --k)
        node->children[k] = node->children[k - 1];
    node->items[i] = pair;
    node->children[i + 1] = rightChild;
    if (rightChild)
        rightChild->parent = node;
    ++node->count;
}

void btree::splitNode(tag_node* node, int i, tag_dataChunk* pair, tag_node* rightChild)
{
    // A negative index comes from pushUp(), which leaves the position in a full parent to be found
    // here.
    if (i < 0) {
        bool dup = false;
        i = insertPoint(node, pair->key, &dup);
        if (dup)
            fail(kDupSplit);
        if (i < 0)
            fail(kBadPointSplit);
    }
    tag_node* r = newNode();

    // The node overflows for a moment, which is what the fifth pair slot and sixth child slot are
    // for. Adding 25 to 10, 20, 30, 40 leaves 10, 20 here, moves 30, 40 to the new node and sends
    // 25 up.
    doInsert(node, rightChild, pair, i); // 5 pairs, 6 children

    tag_dataChunk* middle = node->items[2];
    r->items[0] = node->items[3];
    r->items[1] = node->items[4];
    r->children[0] = node->children[3];
    r->children[1] = node->children[4];
    r->children[2] = node->children[5];
    r->count = 2;
    // Children that moved must point to their new node, including a rightChild that doInsert() has
    // just linked to the old one.
    for (int k = 0; k < 3; ++k)
        if (r->children[k])
            r->children[k]->parent = r;
    // The moved slots are cleared because freeNode() deletes whatever they hold, and a leftover
    // pointer would be freed twice.
    node->items[2] = node->items[3] = node->items[4] = nullptr;
    node->children[3] = node->children[4] = node->children[5] = nullptr;
    node->count = 2;

    // Splitting the root is the one way the tree gets taller; the new root starts with a single
    // pair, which only a root may have.
    if (!node->parent) {
        tag_node* top = newNode();
        top->items[0] = middle;
        top->count = 1;
        top->children[0] = node;
        top->children[1] = r;
        node->parent = top;
        r->parent = top;
        root = top;
    } else {
        r->parent = node->parent;
        pushUp(node, r, middle);
    }
}

void btree::pushUp(tag_node* node, tag_node* right, tag_dataChunk* middle)
{
    tag_node* parent = node->parent;
    // A full parent is split in its turn, so one insert can pass splits all the way up to the
    // root.
    if (parent->count >= 4) {
        splitNode(parent, -1, middle, right);
        return;
    }
    bool dup = false;
    int pos = insertPoint(parent, middle->key, &dup);
    if (dup)
        fail(kDupPushUp);
    if (pos < 0)
        fail(kBadPointPushUp);
    doInsert(parent, right, middle, pos);
}

bool btree::deleteItem(const void* key, void** data)
{
    // Cleared first, so a missing key leaves null in *data. The return value is what separates
    // that from stored null data.
    if (data)
        *data = nullptr;
    int i = 0;
    tag_node* node = findNode(key, &i);
    if (!node)
        return false;
    if (node->children[i])
        return deleteInternalItem(node, i, data);
    return deleteLeafItem(node, i, data, true);
}

bool btree::deleteInternalItem(tag_node* node, int i, void** data)
{
    // The successor is the leftmost pair of the subtree to the right of the deleted one. Moving it
    // into the slot keeps the order intact.
    tag_node* leaf = node->children[i + 1];
    if (!leaf)
        return false;
    while (leaf->children[0])
        leaf = leaf->children[0];
    if (leaf->count < 1)
        return false;

    tag_dataChunk* pair = node->items[i];
    if (data)
        *data = pair->data;
    delete pair;
    --itemCount;
    // The pair must be moved before the leaf is repaired, since borrowing and merging may shift
    // slots in this node. Passing freeIt as false keeps the moved pair alive and the item count
    // from dropping twice.
    node->items[i] = leaf->items[0];
    return deleteLeafItem(leaf, 0, nullptr, false);
}

bool btree::deleteLeafItem(tag_node* node, int i, void** data, bool freeIt)
{
    tag_dataChunk* pair = node->items[i];
    if (data)
        *data = pair->data;
    if (freeIt) {
        delete pair;
        --itemCount;
    }
    for (int k = i; k < node->count - 1; ++k)
        node->items[k] = node->items[k + 1];
    --node->count;
    // Clears the slot left over after the shift, so that the last pair is not held twice.
    node->items[node->count] = nullptr;

    // Only the root may run empty, and then the tree has no nodes at all.
    if (node->count == 0) {
        if (node != root)
            fail(kLeafEmptied);
        releaseNode(node);
        root = nullptr;
        return true;
    }
    if (node->count == 1)
        return borrowKey(node);
    return true;
}

bool btree::removeNodeItem(tag_node* node, int i, bool keepLeft)
{
    // Removing a pair also drops one child beside it: the right one when keepLeft is set,
    // otherwise the left one. The caller has already emptied and freed that child by merging it.
    int c = keepLeft ? i + 1 : i;
    for (int k = i; k < node->count - 1; ++k)
        node->items[k] = node->items[k + 1];
    for (int k = c; k < node->count; ++k)
        node->children[k] = node->children[k + 1];
    node->items[node->count - 1] = nullptr;
    node->children[node->count] = nullptr;
    --node->count;
    // The loss of a pair may leave this node short as well, so the repair climbs until a node has
    // enough pairs or the root is reached.
    if (node->count < 2)
        return borrowKey(node);
    return true;
}

bool btree::borrowKey(tag_node* node)
{
    tag_node* parent = node->parent;
    // The root may hold a single pair, so it needs no repair.
    if (!parent)
        return true;

    int p = -1;
    for (int k = 0; k <= parent->count; ++k)
        if (parent->children[k] == node) {
            p = k;
            break;
        }
    if (p < 0)
        return false;

    // Borrow from the right sibling.
    if (p < parent->count) {
        tag_node* s = parent->children[p + 1];
        if (!s)
            return false;
        // A sibling with three or more pairs can spare one. The pair passes through the parent to
        // keep the order: node 10, parent 30, sibling 40, 50, 60 become 10, 30, then 40, then 50,
        // 60.
        if (s->count >= 3) {
            node->items[node->count] = parent->items[p];
            node->children[node->count + 1] = s->children[0];
            if (s->children[0])
                s->children[0]->parent = node;
            ++node->count;
            parent->items[p] = s->items[0];
            for (int k = 0; k < s->count - 1; ++k)
                s->items[k] = s->items[k + 1];
            for (int k = 0; k < s->count; ++k)
                s->children[k] = s->children[k + 1];
            s->items[s->count - 1] = nullptr;
            s->children[s->count] = nullptr;
            --s->count;
            return true;
        }
        // Merge into the right sibling, only from the first child.
        if (p == 0) {
            // Makes room for the node's pairs plus the separator from the parent. Node 10,
            // separator 30 and sibling 40, 50 become 10, 30, 40, 50, which fits because the
            // sibling has only two pairs.
            int n = node->count;
            int shift = n + 1;
            for (int k = s->count - 1; k >= 0; --k)
                s->items[k + shift] = s->items[k];
            for (int k = s->count; k >= 0; --k)
                s->children[k + shift] = s->children[k];
            for (int k = 0; k < n; ++k)
                s->items[k] = node->items[k];
            s->items[n] = parent->items[0];
            for (int k = 0; k <= n; ++k) {
                s->children[k] = node->children[k];
                if (s->children[k])
                    s->children[k]->parent = s;
            }
            s->count = n + 1 + s->count;
            releaseNode(node);
            // The parent's only pair went into the merge, so the parent is an empty root. The
            // merged node takes its place and the tree loses a level.
            if (parent->count == 1) {
                s->parent = nullptr;
                root = s;
                releaseNode(parent);
                return true;
            }
            return removeNodeItem(parent, 0, false);
        }
    }

    // Reached only when p is at least 1, because the first child either borrowed or merged above.
    tag_node* l = parent->children[p - 1];
    if (!l)
        return false;
    // Borrow from the left sibling.
    if (l->count >= 3) {
        for (int k = node->count; k > 0; --k)
            node->items[k] = node->items[k - 1];
        for (int k = node->count + 1; k > 0; --k)
            node->children[k] = node->children[k - 1];
        // The mirrored borrow: the separator comes down to the front and the left sibling's last
        // pair replaces it. Siblings 10, 20, 30 and 50 around 40 become 10, 20 and 40, 50 around
        // 30.
        node->items[0] = parent->items[p - 1];
        node->children[0] = l->children[l->count];
        if (node->children[0])
            node->children[0]->parent = node;
        ++node->count;
        parent->items[p - 1] = l->items[l->count - 1];
        l->items[l->count - 1] = nullptr;
        l->children[l->count] = nullptr;
        --l->count;
        return true;
    }
    // Merge into the left sibling.
    int base = l->count;
    // The separator goes between the two runs of pairs: 10, 20, then 30, then 50 fill the left
    // sibling to its four pairs.
    l->items[base] = parent->items[p - 1];
    for (int k = 0; k < node->count; ++k)
        l->items[base + 1 + k] = node->items[k];
    for (int k = 0; k <= node->count; ++k) {
        l->children[base + 1 + k] = node->children[k];
        if (node->children[k])
            node->children[k]->parent = l;
    }
    l->count = base + 1 + node->count;
    releaseNode(node);
    if (parent->count == 1) {
        l->parent = nullptr;
        root = l;
        releaseNode(parent);
        return true;
    }
    // The separator p - 1 is gone and the child at p was merged away, so the left child is the one
    // to keep.
    return removeNodeItem(parent, p - 1, true);
}

void btree::freeNode(tag_node* node)
{
    if (!node)
        return;
    for (int k = 5; k >= 0; --k)
        if (node->children[k])
            freeNode(node->children[k]);
    // Unused slots are null, so deleting all five is harmless. The keys and the data behind the
    // pairs belong to the caller and are not touched.
    for (int k = 0; k < 5; ++k)
        delete node->items[k];
    delete node;
}

void btree::validateNode(tag_node* node)
{
    if (node == root) {
        checkCount = 0;
        checkLast = nullptr;
    }
    // An empty tree has a null root: the counters are reset and nothing is walked.
    if (node)
        walk(node);
}

void btree::walk(tag_node* node)
{
    int minCount = node == root ? 1 : 2;
    if (node->count < minCount || node->count > 4)
        fail(kBadCount);
    bool internal = node->children[0] != nullptr;
    if (internal) {
        for (int k = 0; k <= node->count; ++k) {
            if (!node->children[k])
                fail(kBadBranches);
            if (node->children[k]->parent != node)
                fail(kBadParent);
        }
    }
    // Slots past the last used child must be null; in a leaf that covers all six.
    for (int k = internal ? node->count + 1 : 0; k < 6; ++k)
        if (node->children[k])
            fail(kBadBranches);
    for (int k = 0; k <= node->count; ++k) {
        if (internal)
            walk(node->children[k]);
        if (k == node->count)
            break;
        const void* key = node->items[k]->key;
        // The walk visits keys in ascending order across the whole tree, so comparing each with
        // the one before also catches a misplaced subtree. An equal key counts as out of order.
        if (checkLast && compare(key, checkLast) <= 0)
            fail(kOutOfOrder);
        checkLast = key;
        ++checkCount;
    }
}

} // namespace qvsrv
