// The chat view's layouts (full, and continued from the start of the last
// line) and its drawing through the cached page bitmap.
#include <algorithm>

#include "MHTMLChatView.h"
#include "MHTMLDrawState.h"
#include "mBitmap.h"

namespace Qor::html {

namespace {

// The page bitmap keeps spare rows below the page, so that most appends
// draw into it without copying it.
constexpr int kSpareRows = 256;
// The most document rows the page bitmap holds: a window around what is
// shown, drawn again when the view scrolls out of it. Every row is memory
// to clear (a wide view's window of 2,048 rows was megabytes per drawing
// of a new page), so it holds a few screens, not a chapter.
constexpr int kPageWindow = 1024;

mBitmap* newPage(int w, int h, mColorSpec colour)
{
    short pw = static_cast<short>(std::clamp(w, 1, static_cast<int>(MHTMLDrawState::kMaxCoord)));
    short ph = static_cast<short>(std::clamp(h + kSpareRows, 1, static_cast<int>(MHTMLDrawState::kMaxCoord)));
    return mBitmap::create(mSize<short>(pw, ph), colour, mBitmap::pf32Bit, nullptr);
}

} // namespace

void MHTMLChatView::saveState(MHTMLDrawState& state)
{
    if (!continueState || !state.lineStart)
        return;
    lineTable.emplace_back(state.y, state.lineStart);
    *continueState = state;
    ++linesStartedLastLayout;
}

mColorSpec MHTMLChatView::inkOn(mColorSpec ink, mColorSpec ground) const
{
    return ink.readableOn(ground.alpha() ? ground : background, kLeastContrast);
}

void MHTMLChatView::selectionRect(mRect<int> const& rect)
{
    highlights.push_back(rect);
}

void MHTMLChatView::RebuildLinks()
{
    linkList.clear();
    for (MHTMLNode* n : nodes)
        n->CollectLinks(linkList);
}

void MHTMLChatView::CalculateHTML(int w, int areaWidth)
{
    ++fullLayouts;
    linesStartedLastLayout = 0;
    haveLayout = true;
    layoutWidth = w;
    layoutArea = areaWidth;
    lineTable.clear();
    lastLineHeight = 0;
    if (continueState)
        continueState->lineStart = nullptr;
    if (page)
        page->release();
    page = nullptr;
    roots.assign(nodes.begin(), nodes.end());
    MHTMLDrawState ds(areaWidth);
    mRect<short> rect(0, 0, 0, 0);
    auto pass = [&]() {
        ds.SetRoots(&roots);
        ds.host = this;
        ds.StartNewLine(this, roots.empty() ? nullptr : roots.front(), 0);
        for (MHTMLNode* n : roots) {
            n->parent = nullptr;
            MHTMLNode* p = nullptr;
            n->Layout(this, rect, ds, p);
        }
        lastLineHeight = ds.LineHeight();
        ds.StartNewLine(this, nullptr, 0);
    };
    pass();
    if (ds.width == areaWidth && areaWidth < w) {
        ds.ResetAll(w);
        lineTable.clear();
        for (MHTMLNode* n : roots)
            n->Clear();
        pass();
    }
    width = w;
    height = ds.y + ds.previousLineHeight;
    RebuildLinks();
}

void MHTMLChatView::FullRelayout()
{
    if (haveLayout)
        CalculateHTML(layoutWidth, layoutArea);
}

void MHTMLChatView::ContinueHTMLCalculate(std::list<MHTMLNode*> const&)
{
    if (!continueState || !continueState->lineStart || !page) {
        FullRelayout();
        return;
    }
    ++continuedLayouts;
    linesStartedLastLayout = 0;
    roots.assign(nodes.begin(), nodes.end());
    MHTMLDrawState b(0);
    b = *continueState;
    b.SetRoots(&roots);
    b.host = this;
    b.ReapplyStyles();
    MHTMLDrawState a(0);
    a = b;
    MHTMLNode* start = b.lineStart;
    int index = b.lineStartIndex;
    int top = b.y + start->ContinueStep(b, index);
    while (!lineTable.empty() && lineTable.back().first >= top)
        lineTable.pop_back();
    mRect<short> rect(0, 0, 0, 0);
    if (!start->ContinueLayout(this, rect, b, index)) {
        FullRelayout();
        return;
    }
    MHTMLNode::LayoutChain(start->next, this, rect, b, start->parent);
    auto after = roots.end();
    if (!start->parent) {
        after = std::find(roots.begin(), roots.end(), start);
        if (after != roots.end())
            ++after;
        for (auto it = after; it != roots.end(); ++it) {
            (*it)->parent = nullptr;
            MHTMLNode* p = nullptr;
            (*it)->Layout(this, rect, b, p);
        }
    }
    lastLineHeight = b.LineHeight();
    b.StartNewLine(this, nullptr, 0);
    width = std::max(width, b.width);
    height = b.y + b.previousLineHeight;
    RebuildLinks();

    // What lay above the re-laid line stays; the page bitmap grows only when
    // its spare rows run out. A window that would pass its size, or that
    // starts below the re-laid line, is drawn again at the next drawing.
    int const rows = std::min(height, static_cast<int>(MHTMLDrawState::kMaxCoord)) - pageTop;
    if (top < pageTop || rows > kPageWindow + kSpareRows) {
        page->release();
        page = nullptr;
        return;
    }
    int keep = std::clamp(top - pageTop, 0, static_cast<int>(page->getSize().height));
    if (page->getSize().height < rows ||
        page->getSize().width < std::min(width, static_cast<int>(MHTMLDrawState::kMaxCoord))) {
        mBitmap* grown = newPage(width, rows, background);
        if (keep > 0)
            grown->copyPixels(*page, mPoint<short>(0, 0), mPoint<short>(0, 0),
                              mSize<short>(static_cast<short>(std::min(page->getSize().width, grown->getSize().width)),
                                           static_cast<short>(keep)));
        page->release();
        page = grown;
    }
    page->fill(background, mRect<short>(0, static_cast<short>(keep), page->getSize().width,
                                        static_cast<short>(page->getSize().height - keep)));
    a.SetTarget(page);
    a.width = b.width;
    a.ReapplyStyles();
    rect.y = static_cast<short>(-pageTop);
    start->ContinueDraw(this, *page, rect, a, index);
    MHTMLNode::DisplayChain(start->next, this, *page, rect, a);
    if (!start->parent)
        for (auto it = after; it != roots.end(); ++it)
            (*it)->Draw(this, *page, rect, a);
}

void MHTMLChatView::MakePage(int top)
{
    int const bottom = std::min(height, static_cast<int>(MHTMLDrawState::kMaxCoord));
    pageTop = std::clamp(std::min(top, bottom - kPageWindow), 0, static_cast<int>(MHTMLDrawState::kMaxCoord));
    page = newPage(width, std::min(bottom - pageTop, kPageWindow), background);
    MHTMLDrawState ds(page);
    ds.host = this;
    // Everything is drawn a window's top higher: what lies above it is
    // passed over, not drawn.
    mRect<short> rect(0, static_cast<short>(-pageTop), 0, 0);
    for (MHTMLNode* n : nodes)
        n->Draw(this, *page, rect, ds);
}

void MHTMLChatView::RenderHTML(mBitmap& target, mRect<short> const& area)
{
    highlights.clear();
    if (!haveLayout)
        return;
    int const shown = std::min(static_cast<int>(area.height), height - topLine);
    if (page && (topLine < pageTop || topLine + shown > pageTop + page->getSize().height)) {
        page->release();
        page = nullptr;
    }
    if (!page)
        MakePage(topLine);
    if (selection && (selection->x1 != selection->x2 || selection->y1 != selection->y2)) {
        MHTMLDrawState ds(width);
        ds.host = this;
        ds.SetSelection(selection->x1, selection->y1, selection->x2, selection->y2, 0x7F0000FFu);
        ds.collectSelection = selection->collect;
        mRect<short> rect(0, 0, 0, 0);
        for (MHTMLNode* n : nodes)
            if (!MHTMLNode::SelectChain(n, this, nullptr, rect, ds))
                break;
        if (selection->collect)
            ds.GetSelectedText(selectedText);
    }
    // The page is as tall as its lines and as wide as its layout: the rest
    // of the view shows the page's own background, not what lay there before.
    target.fill(background, area);
    int w = std::min({static_cast<int>(page->getSize().width) - leftColumn, static_cast<int>(area.width),
                      static_cast<int>(target.getSize().width) - area.x});
    int h = std::min({std::min(height - pageTop, static_cast<int>(page->getSize().height)) - (topLine - pageTop),
                      static_cast<int>(area.height), static_cast<int>(target.getSize().height) - area.y});
    if (w > 0 && h > 0 && leftColumn >= 0 && topLine >= pageTop)
        target.copyFrom(*page, mPoint<short>(static_cast<short>(leftColumn), static_cast<short>(topLine - pageTop)),
                        mPoint<short>(area.x, area.y), mSize<short>(static_cast<short>(w), static_cast<short>(h)));
    for (auto const& r : highlights)
        target.fill(mColorSpec(0x7F0000FFu),
                    mRect<short>(static_cast<short>(MHTMLDrawState::Clamp(area.x + r.x - leftColumn)),
                                 static_cast<short>(MHTMLDrawState::Clamp(area.y + r.y - topLine)),
                                 static_cast<short>(std::clamp(r.width, 0, 32767)),
                                 static_cast<short>(std::clamp(r.height, 0, 32767))));
}

} // namespace Qor::html
