// Runs a byte-coded sequence of inserts, updates, finds and deletes on the
// B-tree and on std::map side by side; any difference, or a node outside
// its fill limits, aborts.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "btree.h"

using namespace QV_SERVER_NS;

namespace {

// The tree is given pointers into this array, so its keys outlive the tree and a given key value
// has one address throughout.
int keys[256];

int cmpInt(const void* a, const void* b)
{
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Returns the height of the subtree: 1 for a leaf, 2 for a node over leaves. Siblings of different
// height abort, as do wrong parent links.
int checkNode(tag_node* n, tag_node* parent, bool root)
{
    if (n->parent != parent || n->count > 4 || n->count < (root ? 1 : 2))
        abort();
    if (!n->children[0])
        return 1;
    int depth = -1;
    // A node with count items has count + 1 children, hence the inclusive bound.
    for (int i = 0; i <= n->count; ++i) {
        int d = checkNode(n->children[i], n, false);
        if (depth >= 0 && d != depth)
            abort();
        depth = d;
    }
    return depth + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int i = 0; i < 256; ++i)
        keys[i] = i;
    btree t(cmpInt);
    std::map<int, void*> ref;
    // A trailing odd byte is ignored.
    for (size_t i = 0; i + 1 < size; i += 2) {
        int op = data[i] % 4;
        int k = data[i + 1];
        // The value is never null and differs at every step, so null can mean "not found" and a
        // stale value shows up.
        void* d = reinterpret_cast<void*>(uintptr_t(i + 1));
        if (op == 0) {
            t.insertItem(&keys[k], d, true);
            ref[k] = d;
        } else if (op == 1) {
            bool present = ref.count(k) != 0;
            // With false as the last argument a duplicate must throw btreeError and a new key must
            // not; either mismatch aborts.
            try {
                t.insertItem(&keys[k], d, false);
                if (present)
                    abort();
                ref[k] = d;
            } catch (const btreeError&) {
                if (!present)
                    abort();
            }
        } else if (op == 2) {
            auto it = ref.find(k);
            if (t.findItem(&keys[k]) != (it == ref.end() ? nullptr : it->second))
                abort();
        } else {
            void* out = nullptr;
            auto it = ref.find(k);
            bool ok = t.deleteItem(&keys[k], &out);
            if (ok != (it != ref.end()) || out != (it == ref.end() ? nullptr : it->second))
                abort();
            if (it != ref.end())
                ref.erase(it);
        }
        // Checked after every operation, so a failure points at the step that caused it.
        t.validateNode(t.getRoot());
        if (t.getCheckCount() != int(ref.size()) || t.getItemCount() != int(ref.size()))
            abort();
        if (t.getRoot())
            checkNode(t.getRoot(), nullptr, true);
    }
    return 0;
}
