// Seeds for btree_fuzz: operation sequences, two bytes each (operation,
// key), that grow the tree past a root split, replace and refuse duplicates,
// find present and missing keys and delete down to an empty tree.
#include "qvSeedWriter.h"

#include <string>

namespace {

enum Op { insertOrReplace = 0, insertUnique = 1, find = 2, erase = 3 };

void op(std::string& s, Op o, int key)
{
    s += char(o);
    s += char(key);
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    {
        std::string s; // ascending inserts split the root twice, then everything goes again
        for (int k = 1; k <= 24; ++k)
            op(s, insertOrReplace, k);
        for (int k = 24; k >= 1; --k)
            op(s, erase, k);
        seeds.put("grow_then_empty", s);
    }
    {
        std::string s; // duplicates: replaced by one insert, refused by the other
        for (int k = 10; k <= 18; k += 2)
            op(s, insertUnique, k);
        op(s, insertUnique, 12);
        op(s, insertOrReplace, 14);
        op(s, find, 14);
        op(s, find, 15);
        op(s, erase, 15);
        seeds.put("duplicates_and_misses", s);
    }
    {
        std::string s; // deletes from inner nodes and merges of thin leaves
        for (int k = 0; k < 40; ++k)
            op(s, insertOrReplace, (k * 37) % 64);
        for (int k = 0; k < 40; k += 3)
            op(s, erase, (k * 37) % 64);
        for (int k = 0; k < 64; k += 7)
            op(s, find, k);
        seeds.put("scattered_deletes", s);
    }
    return seeds.finish();
}
