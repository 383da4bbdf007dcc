// MHTMLNode.h - the node of a parsed HTML page.
//
// A page is a list of top-level trees. Nodes are linked by first and last
// child, next and previous sibling; a node owns its first child and its
// next sibling. Every walk over a sibling chain is a loop (documents hold
// long chains); only the depth of a tree, capped by the parser, recurses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mColor.h"
#include "mGeometry.h"
#include "mHTMLHook.h"

namespace Qor {
class mBitmap;
class mSuitCase;
} // namespace Qor

namespace Qor::html {

class MHTMLDrawState;

// The state of one text search handed through the nodes.
struct MHTMLFindData {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the search window
    int candX = 0, candY = 0;           // start of the match being built
    int candTop = 0, candBottom = 0;    // its line
    int foundX1 = 0, foundY1 = 0, foundX2 = 0, foundBottom = 0;
    std::string text;        // what is searched for
    std::size_t matched = 0; // characters of text matched so far
    // Where each matched character stood, so that a mismatch can go on
    // from a shorter match that ends at the same place.
    struct Spot {
        int x, y, top, bottom;
    };
    std::vector<Spot> spots;
    std::vector<std::size_t> shorter; // for each length, the next shorter match
    bool backwards = false;
    bool found = false;

    // Runs one search: `walk` hands the data to the nodes to search, in
    // order; the window (x1, y1)-(x2, y2) becomes the found range.
    template <class Walk>
    static bool run(int& x1, int& y1, int& x2, int& y2, std::string const& text, bool backwards, Walk walk)
    {
        if (text.empty())
            return false;
        MHTMLFindData fd;
        fd.x1 = x1;
        fd.y1 = y1;
        fd.x2 = x2;
        fd.y2 = y2;
        if (y1 != y2) {
            fd.y1 = y1 - 1;
            fd.y2 = y2 + 1;
        }
        fd.text = text;
        fd.backwards = backwards;
        walk(fd);
        if (!fd.found)
            return false;
        x1 = fd.foundX1;
        y1 = fd.foundY1;
        x2 = fd.foundX2;
        y2 = fd.foundBottom - 1;
        return true;
    }
};

// What the nodes ask of the control that shows them. The default answers
// are those of a plain page view.
class MHTMLHost {
public:
    virtual ~MHTMLHost() = default;
    // The chat view keeps a draw state between passes and collects
    // selection rectangles itself.
    virtual bool isChatView() const { return false; }
    // Scroll offsets in document pixels.
    virtual int scrollX() const { return 0; }
    virtual int scrollY() const { return 0; }
    // Images with no archive entry (only the chat view has a source).
    virtual mBitmap* loadImage(const char* name, int& width, int& height)
    {
        (void)name;
        width = height = -1;
        return nullptr;
    }
    // True when archive names written in the page may be opened: only for
    // pages that themselves came from an archive.
    virtual bool trustsArchiveNames() const { return false; }
    // The chat view records the line starts of its incremental layout.
    virtual void saveState(MHTMLDrawState& state) { (void)state; }
    // The chat view takes the selection rectangles (document pixels).
    virtual void selectionRect(mRect<int> const& rect) { (void)rect; }
    // Whether a word wider than a whole line is broken where the line ends
    // (the chat view: a line other players send must never run out of it).
    virtual bool breaksLongWords() const { return false; }
    // The colour text of `ink` is drawn in over `ground` (alpha 0: the
    // page's own background); the chat view keeps it readable.
    virtual mColorSpec inkOn(mColorSpec ink, mColorSpec ground) const
    {
        (void)ground;
        return ink;
    }
};

// The node the controls see (mHTMLHook.h) is this class's base; its four
// operations run the passes below for a control's theme.
class MHTMLNode : public Qor::MHTMLNode {
public:
    enum nodeKind : int {
        kPlain = 0,
        kA = 1,
        kBr = 2,
        kHr = 3,
        kImg = 4,
        kListItem = 5,
        kList = 6,
        kP = 7,
        kPre = 8,
        kTable = 9,
        kTableData = 10,
        kTableOrg = 11,
        kTableRow = 12,
        kText = 13,
        kTextStyle = 14,
        kTextStyleEnd = 15,
        kTextStyleReset = 16,
        kUnhandled = 17
    };
    // Vertical alignment codes.
    enum : int {
        vaTop = 16,
        vaTextTop = 32,
        vaMiddle = 48,
        vaAbsMiddle = 64,
        vaCenter = 80,
        vaBottom = 96,
        vaBaseline = 112,
        vaAbsBottom = 128
    };

    explicit MHTMLNode(const char* name);
    MHTMLNode(const char* name, int kind);
    MHTMLNode(MHTMLNode const&) = delete;
    MHTMLNode& operator=(MHTMLNode const&) = delete;
    // Deletes the subtree and every following sibling.
    ~MHTMLNode() override;

    // ---- the controls' view (state: a draw state of this area) ----
    void CalculateDisplay(mEnhEditCtl* ctl, mRect<short>& rect, Qor::MHTMLDrawState& state,
                          Qor::MHTMLNode* parentNode) override;
    void Display(mEnhEditCtl* ctl, mBitmap& target, mRect<short>& rect, Qor::MHTMLDrawState& state) override;
    void GetLinks(std::vector<HTMLLinkRec*>* links) override;

    // ---- per-node operations (siblings are walked by the chain helpers) ----
    virtual void ResetText(MHTMLDrawState& ds);
    virtual MHTMLNode* Find(const char* name, const char* src);
    virtual void AddParameter(const char* name, const char* value);
    // Lays out the node and its content; `parent` is what the following
    // siblings are laid out under (the reset node changes it).
    virtual void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent);
    virtual void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds);
    // The line adjustment walk over the node and its content; false stops it.
    virtual bool AdjustLine(MHTMLDrawState& ds, int dx, int dy);
    // The part of the walk after the content (nodes with an end mark).
    virtual bool AdjustAfterChildren(MHTMLDrawState& ds, int dx, int dy);
    // The node's own document y when it has a place (text, image, rule, cell).
    virtual bool Position(int& y) const;
    virtual void VAlign(int dy);
    virtual void CollectLinks(std::vector<HTMLLinkRec*>& links);
    void Clear() override;
    virtual bool FindInternal(MHTMLFindData& fd);
    virtual void HighlightText(MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, MHTMLDrawState& ds);
    // False once the selection has ended.
    virtual bool SelectText(MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, MHTMLDrawState& ds);
    virtual void Close(bool explicitly);
    // The chat view's incremental layout: lays out again what follows the
    // line start (this node, mark); false when the node cannot resume
    // there (the caller then lays out the whole page).
    virtual bool ContinueLayout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, int index);
    // How far a layout moved down after starting a line at this mark (the
    // caller's move that follows StartNewLine); ContinueLayout makes it too.
    virtual int ContinueStep(MHTMLDrawState const& ds, int index) const;
    // Draws what ContinueLayout placed.
    virtual void ContinueDraw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds, int index);

    // ---- chains ----
    static void LayoutChain(MHTMLNode* first, MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds,
                            MHTMLNode* parent);
    static void DisplayChain(MHTMLNode* first, MHTMLHost* host, mBitmap& bm, mRect<short> const& rect,
                             MHTMLDrawState& ds);
    static bool AdjustChain(MHTMLNode* first, MHTMLDrawState& ds, int dx, int dy);
    static void VAlignChain(MHTMLNode* first, int dy);
    static void ClearChain(MHTMLNode* first);
    static void ResetTextChain(MHTMLNode* first, MHTMLDrawState& ds);
    static void GetLinksChain(MHTMLNode* first, std::vector<HTMLLinkRec*>& links);
    static bool FindChain(MHTMLNode* first, MHTMLFindData& fd);
    static MHTMLNode* FindInChain(MHTMLNode* first, const char* name, const char* src);
    static bool SelectChain(MHTMLNode* first, MHTMLHost* host, mBitmap* bm, mRect<short> const& rect,
                            MHTMLDrawState& ds);

    void CalculateDisplayChildren(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds);
    void DisplayChildren(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds);
    void VAlignChildren(int dy) { VAlignChain(firstChild, dy); }
    MHTMLNode* FindNext(const char* name, const char* src);

    // ---- tree building ----
    void InsertNode(MHTMLNode* node);
    void InsertBefore(MHTMLNode* node, MHTMLNode* before);
    // Unlinks the node from its siblings and parent (children stay).
    void Unlink(MHTMLNode* owner);
    bool IsOfType(const char* n) const;
    bool IsOfType(int k) const { return kind == k; }
    void SetWidths(int min, int max, bool additive);
    MHTMLNode* FindStyleEnd(const char* n);
    // Closing by name inside the chain starting at `first` (owned by
    // `owner`, null at top level): 0 nothing matched, 1 done.
    // `budget`, when given, counts the nodes visited down; at 0 the search
    // gives up (hostile documents cannot make it quadratic without end).
    static int CloseNode(MHTMLNode* owner, MHTMLNode* first, const char* n, int depth, bool explicitly,
                         MHTMLNode** closed, long* budget = nullptr);

    // The y of the element with that id (or anchor name), 0 when none.
    int FindID(const char* idText);
    // Searches the tree for the text inside the window; on success the
    // points become the match's start and end.
    bool Find(int& x1, int& y1, int& x2, int& y2, std::string const& text, bool backwards);

    // "#rrggbb" or a colour name (any case): alpha 255; false otherwise.
    static bool GetColor(const char* text, mColorSpec& colour);
    // Names compared without regard to case.
    static bool SameName(const char* a, const char* b);

    // Adds the node's widths to its parent (layout).
    void AddWidthsToParent(bool additive);

    const char* getName() const { return name; }
    int getKind() const { return kind; }
    const std::string& getID() const { return id; }

    int align = 1;
    int valign = vaBottom;
    char name[32];
    MHTMLNode* firstChild = nullptr;
    MHTMLNode* lastChild = nullptr;
    MHTMLNode* next = nullptr;
    MHTMLNode* prev = nullptr;
    MHTMLNode* insertTarget = nullptr;
    MHTMLNode* parent = nullptr;
    std::string id;
    int minWidth = 0;
    int maxWidth = 0;
    int kind = kPlain;
    std::vector<MHTMLNode*> styleStack; // back = top
    int openLevel = 2;
    // Height of the subtree (1 for a leaf): the parser keeps trees shallow.
    int treeHeight = 1;

private:
    int FindIDWalk(const char* idText, bool& found);
};

} // namespace Qor::html
