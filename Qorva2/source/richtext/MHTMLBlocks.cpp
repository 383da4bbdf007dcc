// Paragraphs, preformatted blocks, line breaks and unhandled tags.
#include "MHTMLDrawState.h"
#include "MHTMLText.h"

namespace Qor::html {

MHTMLPNode::MHTMLPNode(const char* n) : MHTMLNode(n, kP) {}

// AddSpace is matched with its exact case. The null test comes first because a std::string must
// not be built from a null pointer.
void MHTMLPNode::AddParameter(const char* n, const char* v)
{
    if (SameName(n, "align")) {
        alignSet = true;
        align = htmlAlignValue(v);
    } else if (SameName(n, "style")) {
        htmlStyleWrapper(this, "ParaStyle")->AddStyle(v);
    } else if (n && std::string(n) == "AddSpace") {
        addSpace = true;
    } else {
        MHTMLNode::AddParameter(n, v);
    }
}

namespace {

// A paragraph break with the mark; `space` adds the paragraph gap.
void paragraphBreak(MHTMLHost* host, MHTMLDrawState& ds, MHTMLNode* node, int mark, bool space)
{
    // Ending an open line at y 40 with height 18 moves y to 58; the gap makes it 74, and the last
    // StartNewLine starts the next line there. At the start of a line only the gap is added.
    if (!ds.IsStartOfLine()) {
        ds.StartNewLine(host, node, mark);
        ds.y = MHTMLDrawState::Clamp(ds.y + ds.previousLineHeight);
    }
    if (space)
        ds.y = MHTMLDrawState::Clamp(ds.y + 16);
    ds.StartNewLine(host, node, mark);
}

} // namespace

void MHTMLPNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    // This is the opening break, mark 0; LayoutBody makes the closing one with mark 1. A spaced
    // paragraph leaves ignoreParagraph set, so a paragraph right after it does not add a second
    // gap.
    if (!ds.ignoreParagraph)
        paragraphBreak(host, ds, this, 0, addSpace);
    LayoutBody(host, rect, ds);
}

// Index 0 means the last line began at the opening break, so the body is laid out again. Otherwise
// it began at the closing break: the body above stands, and only the state LayoutBody leaves
// behind is put back.
bool MHTMLPNode::ContinueLayout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, int index)
{
    if (index == 0) {
        LayoutBody(host, rect, ds);
    } else {
        if (alignSet)
            ds.SetAlign(savedAlign);
        if (addSpace)
            ds.SetIgnoreParagraph(true);
    }
    return true;
}

void MHTMLPNode::ContinueDraw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds, int index)
{
    // After the closing break the children lie above the continued line and are already on the
    // page, so nothing is drawn.
    if (index == 0)
        DisplayChildren(host, bm, rect, ds);
}

void MHTMLPNode::LayoutBody(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds)
{
    startX = ds.x;
    startY = ds.y;
    // The outer alignment is kept in a member, not a local, because ContinueLayout may need it in
    // a later layout.
    if (alignSet)
        savedAlign = ds.SetAlign(align);
    ds.SetUseEmptyText(false);
    CalculateDisplayChildren(host, rect, ds);
    AddWidthsToParent(false);
    // A body that left the pen where it was gets no closing break, so an empty paragraph takes no
    // extra line. In a chat view the state is saved instead, as the point to continue from.
    if (ds.x != startX || ds.y != startY)
        paragraphBreak(host, ds, this, 1, addSpace);
    else if (host && host->isChatView())
        host->saveState(ds);
    if (alignSet)
        ds.SetAlign(savedAlign);
    endY = ds.y;
    if (addSpace)
        ds.SetIgnoreParagraph(true);
}

bool MHTMLPNode::AdjustLine(MHTMLDrawState& ds, int dx, int dy)
{
    return MHTMLNode::AdjustLine(ds, dx, dy);
}

bool MHTMLPNode::SelectText(MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    // Asks for a newline only if text was collected before, so the selection does not open with an
    // empty line.
    if (ds.selecting && !ds.selectedText.empty())
        ds.AddSelectedText("\n", 1);
    if (!SelectChain(firstChild, host, bm, rect, ds))
        return false;
    if (ds.selecting)
        ds.AddSelectedText("\n", 1);
    return true;
}

MHTMLPreNode::MHTMLPreNode() : MHTMLNode("pre", kPre) {}

void MHTMLPreNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    // The old modes are put back rather than switched off, so a block nested in another leaves the
    // outer one's modes intact.
    bool oldMono = ds.SetMonoFont(true);
    bool oldStrip = ds.SetStripText(false);
    CalculateDisplayChildren(host, rect, ds);
    ds.SetStripText(oldStrip);
    ds.SetMonoFont(oldMono);
    AddWidthsToParent(false);
}

void MHTMLPreNode::Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    // Must set the same modes as Layout, or the text drawn would not fit the places worked out for
    // it.
    bool oldMono = ds.SetMonoFont(true);
    bool oldStrip = ds.SetStripText(false);
    DisplayChildren(host, bm, rect, ds);
    ds.SetStripText(oldStrip);
    ds.SetMonoFont(oldMono);
}

MHTMLBrNode::MHTMLBrNode() : MHTMLNode("br", kBr) {}

void MHTMLBrNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    before = ds.y;
    // The line is started before y moves, so a state saved here holds the y above the step.
    // ContinueLayout therefore adds the step again: from y 100 a 20-high line gives 120, an empty
    // one 116.
    ds.StartNewLine(host, this, 0);
    int step = ds.previousLineHeight < 1 ? 16 : ds.previousLineHeight;
    ds.y = MHTMLDrawState::Clamp(ds.y + step);
    after = ds.y;
    ds.SetUseEmptyText(false);
    CalculateDisplayChildren(host, rect, ds);
}

bool MHTMLBrNode::ContinueLayout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, int index)
{
    ds.y = MHTMLDrawState::Clamp(ds.y + ContinueStep(ds, index));
    ds.SetUseEmptyText(false);
    CalculateDisplayChildren(host, rect, ds);
    return true;
}

// Must agree with the step in Layout; the chat view also uses it to find the first row to redraw.
int MHTMLBrNode::ContinueStep(MHTMLDrawState const& ds, int) const
{
    return ds.previousLineHeight < 1 ? 16 : ds.previousLineHeight;
}

bool MHTMLBrNode::SelectText(MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    if (ds.selecting)
        ds.AddSelectedText("\n", 1);
    return SelectChain(firstChild, host, bm, rect, ds);
}

MHTMLUnhandledNode::MHTMLUnhandledNode(const char* n) : MHTMLNode(n, kUnhandled) {}

void MHTMLUnhandledNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    // The tag itself has no effect, but its children are still laid out.
    CalculateDisplayChildren(host, rect, ds);
}

} // namespace Qor::html
