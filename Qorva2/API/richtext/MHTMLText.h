// MHTMLText.h - text runs and inline formatting: runs with word wrap,
// style markers and their end and reset markers, links, paragraphs,
// preformatted blocks, line breaks and unhandled tags.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MHTMLNode.h"

namespace Qor {
// A forward declaration is enough because this header handles fonts only through pointers.
class mFont;
} // namespace Qor

namespace Qor::html {

// One placed piece of a text run.
struct MHTMLTextNodeData {
    int x = 0, y = 0, width = 0, height = 0, ascent = 0;
    // An index and a length into the owning run's text, not a copy: in "hello world", textPos 6
    // with count 5 is "world". Changing the text makes the pieces already placed meaningless.
    int textPos = 0, count = 0;
    int lineTop = 0, lineBottom = 0;
    // The piece owns its link record, which makes the piece movable but not copyable. The record
    // keeps its address when the vector of pieces grows, so pointers gathered from it stay good
    // until the piece itself is destroyed.
    std::unique_ptr<HTMLLinkRec> link;
    int fontNumber = 0;
    int points = 0;
    int loopStart = 0; // where the wrap loop stood when the piece began
};

class MHTMLTextNode : public MHTMLNode {
public:
    MHTMLTextNode();
    // The length is passed separately, so the run can be a slice of a larger buffer with no
    // terminator of its own.
    MHTMLTextNode(const char* text, std::size_t length);
    ~MHTMLTextNode() override;

    void SetText(const char* text, std::size_t length);
    // The run as laid out (white space folded, entities decoded).
    const std::string& Text() const { return text; }
    const std::vector<MHTMLTextNodeData>& Pieces() const { return pieces; }

    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    bool AdjustLine(MHTMLDrawState& ds, int dx, int dy) override;
    bool Position(int& y) const override;
    void VAlign(int dy) override;
    void CollectLinks(std::vector<HTMLLinkRec*>& links) override;
    bool FindInternal(MHTMLFindData& fd) override;
    void HighlightText(MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    bool SelectText(MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    bool ContinueLayout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, int index) override;
    void ContinueDraw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds, int index) override;
    // Both the node and the draw state are const here, so the question can be asked without
    // disturbing a layout in progress. ContinueLayout takes the state as writable.
    int ContinueStep(MHTMLDrawState const& ds, int index) const override;

    // Entities decoded as a run shows them (exposed for the parser's tests).
    static std::string DecodeEntities(std::string const& raw, bool& leadingNbsp);
    static std::string StripWhite(std::string const& raw);

private:
    void Process(bool strip);
    // The last argument lets placing begin part of the way through the run instead of at its
    // start. The loopStart kept in a piece records such a point.
    void Place(MHTMLHost* host, MHTMLDrawState& ds, bool pre, std::size_t from);
    void DrawPieces(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds, std::size_t first);
    int CharsWidth(int from, int n) const;
    void WidthBounds(mFont* f, bool pre);
    int FindPos(MHTMLTextNodeData const& p, int dist) const;

    std::string text;
    // Folding and decoding must happen once, although a page may be laid out more than once. A
    // second decoding would change the text: "&amp;lt;" first becomes "&lt;", and would then
    // become "<".
    bool processed = false;
    bool onlySpace = false;
    // Has the same meaning as the second argument of DecodeEntities. It is kept with the run
    // because later layouts work from text that is already decoded.
    bool leadingNbsp = false;
    std::vector<MHTMLTextNodeData> pieces;
    mFont* font = nullptr;
};

// The effect of a style lives in the draw state, not in the text nodes. Layout and Draw are
// therefore both overridden, as they are in the end and reset markers, so that measuring and
// painting see the same style.
class MHTMLTextStyleNode : public MHTMLNode {
public:
    explicit MHTMLTextStyleNode(const char* name);
    void AddParameter(const char* name, const char* value) override;
    void ResetText(MHTMLDrawState& ds) override;
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    virtual void Cleanup(MHTMLDrawState& ds);
    // Counterpart of Cleanup: the values found in the draw state have to be saved before they are
    // replaced, or there is nothing to go back to.
    virtual void Setup(MHTMLDrawState& ds);

    void AddStyle(const char* declarations);

    // One property of the style. The flag separates a property that was not given from one given
    // as 0: bold with set true and value 0 turns bold off, while set false leaves it as it was.
    // The old member is for the value to be put back.
    struct prop {
        bool set = false;
        int value = 0;
        int old = 0;
    };
    prop size, bold, italic, decoration, mono, alignment;
    // Tells a step from an absolute size. Both "+2" and "2" come out as the number 2, so the value
    // alone cannot carry the difference.
    bool sizeRelative = false;
    // Underline and strike-through can be on together, so each has its own saved state beside the
    // single decoration property.
    bool strikeValue = false, oldStrike = false, oldUnderline = false;
    // Flags are needed because black or another colour is a legal choice, so no colour value can
    // stand for "not given".
    bool colourSet = false, backSet = false;
    mColorSpec colour, background;
    // The old values start at 0 and mean something only once the style has been applied. Restoring
    // without that would write zeros into the draw state.
    bool applied = false;

private:
    // Takes one name and value, where AddStyle takes a whole list of declarations such as "color:
    // red; font-weight: bold".
    void Declaration(const char* n, const char* v);
};

class MHTMLTextStyleEndNode : public MHTMLNode {
public:
    MHTMLTextStyleEndNode(const char* name, MHTMLTextStyleNode* style);
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    // A plain pointer to another node, not an owner. The style node has to live as long as this
    // marker is laid out or drawn.
    MHTMLTextStyleNode* style;
};

// Unlike the end marker it holds no pointer to a style, so what it resets has to be found through
// the draw state.
class MHTMLTextStyleResetNode : public MHTMLNode {
public:
    MHTMLTextStyleResetNode();
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
};

class MHTMLANode : public MHTMLNode {
public:
    MHTMLANode();
    void AddParameter(const char* name, const char* value) override;
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    // Splits an href into target and entry.
    static void HandleHRef(const char* value, std::string& target, int& entry);
    std::string target;
    int entry = -1;
    // An anchor may carry just a name as a jump target, so this flag is what tells a link from
    // such an anchor.
    bool hasHref = false;
};

class MHTMLPNode : public MHTMLNode {
public:
    explicit MHTMLPNode(const char* name);
    void AddParameter(const char* name, const char* value) override;
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    bool AdjustLine(MHTMLDrawState& ds, int dx, int dy) override;
    bool SelectText(MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    bool ContinueLayout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, int index) override;
    void ContinueDraw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds, int index) override;
    void LayoutBody(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds);
    bool alignSet = false;
    // Keeps the alignment in force before the paragraph, so that the paragraph's own alignment
    // does not carry over to what follows it.
    int savedAlign = 1;
    bool addSpace = false;
    int startX = 0, startY = 0, endY = 0;
};

// Overrides Draw as well as Layout, which the paragraph, link and break nodes do not, so it can
// act on the draw state in both passes.
class MHTMLPreNode : public MHTMLNode {
public:
    MHTMLPreNode();
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
};

class MHTMLBrNode : public MHTMLNode {
public:
    MHTMLBrNode();
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    bool SelectText(MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    bool ContinueLayout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, int index) override;
    int ContinueStep(MHTMLDrawState const& ds, int index) const override;
    int before = 0, after = 0;
};

// Only Layout is overridden, so drawing is left to the base class.
class MHTMLUnhandledNode : public MHTMLNode {
public:
    explicit MHTMLUnhandledNode(const char* name);
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
};

// Makes a "ParaStyle"-like wrapper on first use: first child, insert target
// and an entry of the style stack.
MHTMLTextStyleNode* htmlStyleWrapper(MHTMLNode* owner, const char* wrapperName);

// Helpers shared by the attribute readers.
bool htmlParseInt(const char* text, int& value, bool* percent = nullptr);
// The result is a plain int, like prop::value and MHTMLPNode::savedAlign, so an alignment can be
// kept in either without conversion.
int htmlAlignValue(const char* value);

} // namespace Qor::html
