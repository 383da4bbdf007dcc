// In-memory ordered index from caller-owned keys to data pointers.
//
// Nodes hold at most 4 pairs and 5 children between operations; every node
// but the root holds at least 2 pairs. The index owns its nodes and pairs,
// never the keys or the data: a key pointer must stay valid, with its sort
// position unchanged, while its pair is stored.
//
// Errors are thrown as btreeError, never caught inside the index.
#pragma once

#include <stdexcept>

#include "srvNamespace.h"

namespace qvsrv {

// An equal key stored without allowUpdate, or a tree that the consistency
// walk finds broken; what() is the index's own diagnostic line.
class btreeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

typedef int (*btreeCompare)(const void* key, const void* storedKey);

struct tag_dataChunk {
    const void* key;
    void* data;
};

struct tag_node {
    int count;               // pairs in use
    tag_node* parent;        // NULL at the root
    tag_dataChunk* items[5]; // ascending; the fifth only while splitting
    tag_node* children[6];   // child i < pair i < child i+1
};

class btree {
public:
    explicit btree(btreeCompare compare);
    ~btree();

    btree(const btree&) = delete;
    btree& operator=(const btree&) = delete;

    // Data of the pair whose key compares equal, or NULL.
    void* findItem(const void* key);
    // Node holding the equal key (its slot in *index), or NULL.
    tag_node* findNode(const void* key, int* index);
    // Stores the pair, or replaces the data of an equal key when allowUpdate.
    bool insertItem(const void* key, void* data, bool allowUpdate);
    // Removes the pair with the equal key; its data comes back in *data.
    bool deleteItem(const void* key, void** data);

    // Consistency walk from `node` (normally getRoot()); resets the walk
    // counters first when node is the root. Throws on a broken tree.
    void validateNode(tag_node* node);

    tag_node* getRoot() const { return root; }
    int getItemCount() const { return itemCount; }
    int getNodeCount() const { return nodeCount; }
    int getCheckCount() const { return checkCount; }
    btreeCompare getCompare() const { return compare; }

private:
    tag_node* root;
    btreeCompare compare;
    int itemCount;
    int nodeCount;
    int checkCount;
    const void* checkLast;

    tag_node* newNode();
    void releaseNode(tag_node* node);
    void doInsert(tag_node* node, tag_node* rightChild, tag_dataChunk* pair, int i);
    void splitNode(tag_node* node, int i, tag_dataChunk* pair, tag_node* rightChild);
    void pushUp(tag_node* node, tag_node* right, tag_dataChunk* middle);
    bool deleteLeafItem(tag_node* node, int i, void** data, bool freeIt);
    bool deleteInternalItem(tag_node* node, int i, void** data);
    bool removeNodeItem(tag_node* node, int i, bool keepLeft);
    bool borrowKey(tag_node* node);
    void freeNode(tag_node* node);
    void walk(tag_node* node);
    int insertPoint(tag_node* node, const void* key, bool* duplicate);
};

// Framework comparators.
// Keys are pointers to std::string; case-insensitive comparison of the texts.
int cmpNames(const void* a, const void* b);
// Keys are the connection pointer values themselves, compared unsigned.
int cmpConnections(const void* a, const void* b);

} // namespace qvsrv
