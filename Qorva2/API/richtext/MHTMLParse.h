// MHTMLParse.h - turns the text of an HTML page into top-level node trees:
// a single pass over a flat stack of nodes; end tags fold what follows the
// matching open node into it, and paragraphs, list items, rows and cells
// are also closed by a following sibling of their sort.
#pragma once

#include <cstddef>
#include <deque>
#include <list>
#include <string>
#include <vector>

namespace Qor::html {

class MHTMLNode;

class MHTMLParse {
public:
    // Trees deeper than this keep further nodes as siblings.
    static constexpr int kMaxDepth = 256;

    MHTMLParse() = default;
    MHTMLParse(MHTMLParse const&) = delete;
    MHTMLParse& operator=(MHTMLParse const&) = delete;
    ~MHTMLParse();

    // Parses the NUL-terminated text. On success the list holds the
    // top-level nodes (the caller owns them) and the result is true; on
    // failure nothing made is kept, the list is unchanged and the reason is
    // in error().
    bool Parse(const char* text, std::list<MHTMLNode*>* list, bool closeByFolding);
    const std::string& error() const { return failure; }

private:
    struct OpenNodeRec {
        MHTMLNode* node;
        int depth;
    };

    void Reset();
    bool FindTag();
    bool Fail(const char* why);
    void PushText(std::size_t from, std::size_t to);
    bool TagEnd(std::size_t from, std::size_t& stop, bool& atGt) const;
    bool EndTag(std::size_t nameStart, std::size_t nameEnd);
    bool StartTag(std::size_t nameStart, std::size_t nameEnd);
    void SkipScript(std::size_t from);
    void IndexScripts();
    MHTMLNode* CreateNode(const std::string& name);
    void GetParameters(MHTMLNode* node, const std::string& attrs);
    void CloseP();
    void InsertTableNode(std::list<OpenNodeRec>& records, MHTMLNode* node);
    void CloseTableNodes(std::list<OpenNodeRec>& records);
    bool CloseNode(MHTMLNode* node);
    bool MatchNode(const char* name, bool explicitly);
    void Fold(MHTMLNode* matched, std::vector<MHTMLNode*>& nodes);
    void FoldIntoTable(MHTMLNode* container, MHTMLNode* n, int wantKind);
    void EndTextStyle(MHTMLNode* style);
    void CloseOpenNodes(bool folding);
    void DeleteAll();
    void Flatten(MHTMLNode* root);

    friend struct htmlTagTable;

    const char* text = nullptr;
    std::size_t length = 0;
    std::size_t pos = 0;
    std::size_t textStart = 0;     // start of the text run still to be made
    std::vector<MHTMLNode*> stack; // bottom first
    bool paragraphOpen = false;
    std::list<MHTMLNode*> openItems;
    std::list<OpenNodeRec> openRows, openCells;
    int tableDepth = 0;
    std::deque<MHTMLNode*> tableJunk;
    bool headMode = false;
    std::string failure;
    // Nodes end tags may still visit in this parse.
    long searchBudget = 0;
    // Script starts and ends in the text, and for each the index of the end
    // that closes a script opened just before it (-1: none).
    std::size_t lastGt = std::string::npos; // the last '>' in the text
    bool scriptsIndexed = false;
    std::vector<std::size_t> scriptTags;
    std::vector<long> scriptEnds;
};

} // namespace Qor::html
