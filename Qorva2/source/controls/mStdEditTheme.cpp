// The standard theme's edit family: frame insets, scroll bar places, the
// HTML decision, plain text lines with colour runs, the selection and the
// caret.
#include "mStdEditTheme.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "mSlider.h"

namespace Qor {

namespace {
constexpr mColorSpec kDisabledWash(0x7FBBBBBBu);
constexpr mColorSpec kHtmlSelection(0x7F0000FFu);
// A bar that appears takes room from the text, and the rewrapped text may then show or hide a bar
// again; this cap ends such a swing.
constexpr int kMaxLayoutPasses = 5;

void grow(mInset<short>& in, int l, int t, int r, int b)
{
    in.left = static_cast<short>(in.left + l);
    in.top = static_cast<short>(in.top + t);
    in.right = static_cast<short>(in.right + r);
    in.bottom = static_cast<short>(in.bottom + b);
}

mRect<short> shrink(mRect<short> r, int n)
{
    return mRect<short>(static_cast<short>(r.x + n), static_cast<short>(r.y + n), static_cast<short>(r.width - 2 * n),
                        static_cast<short>(r.height - 2 * n));
}

bool shown(mCtl* bar)
{
    return bar && bar->isVisible();
}
} // namespace

bool mStdEditTheme::isEditKind(mCtl* ctl)
{
    switch (ctl->getKind()) {
    case mCtl::ctEdit:
    case mCtl::ctText:
    case mCtl::ctEnhEdit:
    case mCtl::ctChat:
        // The kind alone is not enough: the cast must succeed too, so after a true result a caller
        // may static_cast to mEnhEditCtl.
        return dynamic_cast<mEnhEditCtl*>(ctl) != nullptr;
    default:
        return false;
    }
}

// The theme reads the rich-edit bits themselves: the edit field presents
// other bits at the same positions through getAttrib.
bool mStdEditTheme::isDisplayText(mEnhEditCtl* ctl)
{
    std::uint32_t a = ctl->getTrueAttrib();
    return (a & mEnhEditCtl::eaReadOnly) && (a & mEnhEditCtl::eaMultiLine);
}

int mStdEditTheme::compareChars(char a, char b)
{
    // tolower is undefined for negative values other than EOF, and a plain char can be negative,
    // hence the casts.
    int x = std::tolower(static_cast<unsigned char>(a)), y = std::tolower(static_cast<unsigned char>(b));
    return x < y ? -1 : x > y ? 1 : 0;
}

// The first tag that does not open with '<' and '!' decides; text before it is ignored. For a
// doctype of 15 characters followed at once by an html tag, the search finds '<' at 0, steps over
// it, finds the next at 15 and matches; a body tag in that place gives false.
bool mStdEditTheme::isHTML(mCtl* ctl, std::string& text)
{
    auto* e = dynamic_cast<mEnhEditCtl*>(ctl);
    if (!e || !isDisplayText(e))
        return false;
    std::size_t i = 0;
    for (;;) {
        i = text.find('<', i);
        if (i == std::string::npos)
            return false;
        if (i + 1 < text.size() && text[i + 1] == '!') {
            i += 2;
            continue;
        }
        break;
    }
    static char const tag[] = "html";
    for (int k = 0; k < 4; ++k)
        if (i + 1 + k >= text.size() || compareChars(text[i + 1 + k], tag[k]) != 0)
            return false;
    return true;
}

// --- layout -------------------------------------------------------------------------------

void mStdEditTheme::layoutEdit(mEnhEditCtl* ctl)
{
    bool display = isDisplayText(ctl);
    mSize<short> size = ctl->getSize();
    // Each pass lays out for the bars visible at its start, and the text layout may change which
    // are shown. The loop ends early once a pass leaves both as they were, because the insets then
    // fit the bars.
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
        mCtl* vb = ctl->getVScrollBar();
        mCtl* hb = ctl->getHScrollBar();
        bool v0 = shown(vb), h0 = shown(hb);
        mInset<short> in;
        if (!display) {
            int f = (ctl->getTrueAttrib() & mCtl::caNoFrame) ? 0 : 2;
            // The right side gets 2 less than the others: with a frame the insets come to 6, 6, 4
            // and 6 without bars, with caNoFrame to 4, 4, 2 and 4.
            grow(in, f + 1, f + 1, f - 1, f + 1);
        }
        grow(in, 2, 2, 2, 2);
        if (v0) {
            mRect<short> b = vb->getBounds();
            // The vertical bar takes the full inner height. The horizontal bar is placed after
            // this width has joined the insets, so it stops short of the corner.
            vb->setBounds(mRect<short>(static_cast<short>(size.width - in.right - b.width), in.top, b.width,
                                       static_cast<short>(size.height - in.top - in.bottom)));
            grow(in, 0, 0, b.width, 0);
        }
        if (h0) {
            mRect<short> b = hb->getBounds();
            hb->setBounds(mRect<short>(in.left, static_cast<short>(size.height - in.bottom - b.height),
                                       static_cast<short>(size.width - in.left - in.right), b.height));
            grow(in, 0, 0, 0, b.height);
        }
        grow(in, 1, 1, 1, 1);
        // Must precede the text layout, which reads the insets back from the control.
        ctl->setInsets(in);
        mSize<short> area(static_cast<short>(size.width - in.left - in.right),
                          static_cast<short>(size.height - in.top - in.bottom));
        if (area.width > 0 && area.height > 0)
            layoutTextDispText(ctl, area);
        if (shown(ctl->getVScrollBar()) == v0 && shown(ctl->getHScrollBar()) == h0)
            break;
    }
}

void mStdEditTheme::layoutTextDispText(mEnhEditCtl* ctl, mSize<short>& area)
{
    // The old nodes go first: renderTDisplayText draws HTML whenever the control holds a node
    // list, so text that is now plain must leave none.
    ctl->SetHTML(nullptr);
    std::string t = ctl->getText();
    mHTMLEngine* engine = mHTMLEngine::current;
    if (engine && isHTML(ctl, t)) {
        mRect<short> b = ctl->getBounds();
        mInset<short> const& in = ctl->getInsets();
        mRect<short> rect(static_cast<short>(b.x + in.left), static_cast<short>(b.y + in.top),
                          static_cast<short>(b.width - in.left - in.right),
                          static_cast<short>(b.height - in.top - in.bottom));
        auto lines = std::make_unique<std::vector<int>>();
        auto nodes = std::make_unique<MHTMLNodeList>();
        // On success the control takes the node list before the calculation, which fetches it
        // through getHTML. After a failed parse the list's raw pointers are deleted by hand and
        // the text is broken into plain lines.
        if (engine->Parse(t.c_str(), nodes.get(), true)) {
            ctl->SetHTML(nodes.release());
            layoutTextCalculateHTML(ctl, rect, lines.get());
            ctl->internalSetLines(lines.release(), area.width, area.height);
            return;
        }
        for (MHTMLNode* n : *nodes)
            delete n;
    }
    ctl->CalculateLines();
}

void mStdEditTheme::layoutTextCalculateHTML(mEnhEditCtl* ctl, mRect<short>& rect, std::vector<int>* lines)
{
    mHTMLEngine* engine = mHTMLEngine::current;
    MHTMLNodeList* nodes = ctl->getHTML();
    if (!engine || !nodes)
        return;
    int frame = mBitmap::frame3DInset(mBitmap::sunken).left + 2;
    mCtl* vb = ctl->getVScrollBar();
    int content = ctl->getSize().width - 2 * frame - (shown(vb) ? vb->getSize().width : 0);
    auto* chat = dynamic_cast<mEnhEditCtl2*>(ctl);
    // renderTDisplayHTMLText makes the same test. The two must agree, or a layout made one way
    // would be drawn the other way.
    if (ctl->getKind() == mCtl::ctChat && chat && chat->hasOwnHTMLLayout()) {
        chat->CalculateHTML(content, rect, lines);
        return;
    }
    std::unique_ptr<MHTMLDrawState> state(engine->newLayoutState(rect.width));
    state->maxWidth = content;
    // Opens a line, lets each node place itself, then starts a line without a node to end the last
    // one.
    auto pass = [&] {
        if (!nodes->empty())
            state->StartNewLine(ctl, nodes->front(), 0);
        for (MHTMLNode* n : *nodes)
            n->CalculateDisplay(ctl, rect, *state, nullptr);
        state->StartNewLine(ctl, nullptr, 0);
    };
    pass();
    // Content that fills the rectangle exactly while more width is available is laid out again at
    // that larger width. The state is reset and the nodes cleared first, so that the second pass
    // does not build on the first.
    if (state->widthReached == rect.width && rect.width < content) {
        state->ResetAll(content);
        for (MHTMLNode* n : *nodes)
            n->Clear();
        pass();
    }
    auto* found = new std::vector<HTMLLinkRec*>;
    for (MHTMLNode* n : *nodes)
        n->GetLinks(found);
    ctl->internalSetLinks(found);
    // Content wider than the layout (a wide picture or table) widens the
    // document, so that the horizontal bar can reach it.
    lines->insert(lines->begin(), std::max(state->widthReached, state->widestReached));
    // Both values go in at the front, so the list begins with the total height, followed by the
    // width.
    lines->insert(lines->begin(), state->lineTop + state->GetLineHeight());
}

// --- drawing ------------------------------------------------------------------------------

void mStdEditTheme::renderEdit(mEnhEditCtl* ctl, mBitmap& target, mPoint<short> const& origin, mRect<short> const& clip)
{
    if (!ctl->isVisible())
        return;
    std::uint32_t a = ctl->getTrueAttrib();
    mColorSpec c = ctl->getColor();
    mColorSpec bg = !ctl->isEnabled() ? c : (a & mEnhEditCtl::eaDigits) ? c.percent(20) : c.percent(75);
    mRect<short> bounds = ctl->getBounds();
    bounds.x = static_cast<short>(bounds.x + origin.x);
    bounds.y = static_cast<short>(bounds.y + origin.y);
    mRect<short> r = bounds;
    bool display = isDisplayText(ctl);
    if (!display) {
        if (!(a & mCtl::caNoFrame)) {
            target.frame3D(r, c, mBitmap::ridged, mColorSpec());
            r = shrink(r, 2);
        }
        r.x = static_cast<short>(r.x + 1);
        r.y = static_cast<short>(r.y + 1);
    }
    target.frame3D(r, c, mBitmap::etched, bg);
    // The insets come from the last layout and count from the control's own corner, so they apply
    // to bounds and not to r, which the frame has already shrunk.
    mInset<short> const& in = ctl->getInsets();
    mRect<short> textRect(static_cast<short>(bounds.x + in.left), static_cast<short>(bounds.y + in.top),
                          static_cast<short>(bounds.width - in.left - in.right),
                          static_cast<short>(bounds.height - in.top - in.bottom));
    mRect<short> visible = textRect;
    // A one-line field lower than its font: the line stands in the middle
    // of the etched box and shows whole as far as the box allows, rather
    // than cut at the text area's bottom.
    mFont* font = ctl->textFont();
    // With a box 24 high, a font of 20 and a text area of 18, the line starts 2 below the box top
    // and is 20 high. In a box of 16 it starts at the top and is cut to 16.
    if (!display && !(a & mEnhEditCtl::eaMultiLine) && font && font->getHeight() > textRect.height) {
        mRect<short> const box = shrink(r, 1);
        int const fh = font->getHeight();
        textRect.y = static_cast<short>(box.y + std::max(0, (box.height - fh) / 2));
        textRect.height = static_cast<short>(std::min(fh, int(box.height)));
        visible = textRect;
    }
    // Only the clip is cut down. The text is still placed by the whole textRect, so a partial
    // repaint puts it in the same spot.
    visible &= clip;
    if (!visible.isEmpty()) {
        target.pushClip(visible);
        renderTDisplayText(ctl, target, textRect);
        target.popClip();
    }
    // Comes last, as it has to lie over both the frame and the text.
    if (!ctl->isEnabled())
        target.fill(kDisabledWash, bounds);
}

void mStdEditTheme::renderTDisplayHTMLText(mEnhEditCtl* ctl, mBitmap& target, mRect<short>& rect)
{
    mHTMLEngine* engine = mHTMLEngine::current;
    MHTMLNodeList* nodes = ctl->getHTML();
    if (!engine || !nodes)
        return;
    auto* chat = dynamic_cast<mEnhEditCtl2*>(ctl);
    if (ctl->getKind() == mCtl::ctChat && chat && chat->hasOwnHTMLLayout()) {
        chat->RenderHTML(target, rect);
        return;
    }
    std::unique_ptr<MHTMLDrawState> state(engine->newDrawState(&target));
    state->topLine = ctl->getTopLine();
    int c1, l1, c2, l2;
    ctl->getSelect(c1, l1, c2, l2);
    state->SetSelection(c1, l1, c2, l2, kHtmlSelection);
    for (MHTMLNode* n : *nodes)
        n->Display(ctl, target, rect, *state);
    // Asked for after the loop, because the state meets the nodes only while they draw.
    if (ctl->wantsSelectionCollected()) {
        std::string sel;
        state->GetSelectedText(sel);
        ctl->SetSelectedHTMLText(sel);
    }
}

mBitmap::TJustify mStdEditTheme::GetJustification(std::uint32_t a)
{
    return (a & mEnhEditCtl::eaRight)    ? mBitmap::tjRight
           : (a & mEnhEditCtl::eaCentre) ? mBitmap::tjCentre
                                         : mBitmap::tjLeft;
}

void mStdEditTheme::CheckForPassword(mEnhEditCtl*, std::uint32_t a, std::string& text)
{
    // Each byte becomes one star, so the length stays the same and line starts and columns still
    // fit the text.
    if (a & mEnhEditCtl::eaPassword)
        std::fill(text.begin(), text.end(), '*');
}

void mStdEditTheme::JustifySingleLine(mBitmap::TJustify j, std::string& text, mFont* font, mRect<short>& rect)
{
    if (j == mBitmap::tjLeft || !font)
        return;
    int w = font->getWidth(text.c_str(), static_cast<int>(text.size()), 0);
    if (w >= rect.width)
        return;
    // In a width of 100, text of 40 leaves 60 free: right gives x + 60 and width 40, centre gives
    // x + 30 and width 70.
    int free = rect.width - w;
    if (j == mBitmap::tjRight) {
        rect.x = static_cast<short>(rect.x + free);
        rect.width = static_cast<short>(w);
    } else {
        rect.x = static_cast<short>(rect.x + free / 2);
        rect.width = static_cast<short>(rect.width - free / 2);
    }
}

void mStdEditTheme::AdjustFirstColumn(int offset, int& start, int& end, std::string& text)
{
    // With offset 3, "abcdef" becomes "def" and a start column of 5 becomes 2; columns scrolled
    // out at the left stop at 0.
    text.erase(0, std::min<std::size_t>(static_cast<std::size_t>(std::max(offset, 0)), text.size()));
    start = std::max(start - offset, 0);
    end = std::max(end - offset, 0);
}

void mStdEditTheme::renderTDisplayText(mEnhEditCtl* ctl, mBitmap& target, mRect<short>& rect)
{
    if (ctl->getHTML()) {
        renderTDisplayHTMLText(ctl, target, rect);
        return;
    }
    mFont* font = ctl->textFont();
    if (!font)
        return;
    // No early return may follow: the font is popped and the two saved colours are put back only
    // at the end, and the runs drawn in between change both colours.
    target.pushFont(font);
    mColorSpec savedText = target.getTextColor(), savedBack = target.getBackColor();
    linePaint lp{ctl, target, font, ctl->getTrueAttrib(), GetJustification(ctl->getTrueAttrib())};
    std::vector<int> const* lines = ctl->getLines();
    int count = lines ? static_cast<int>(lines->size()) : 0;
    int fh = font->getHeight();
    int y = rect.y;
    int line = ctl->getTopLine();
    for (; line < count && y < rect.y + rect.height; ++line, y += fh)
        drawLine(lp, line, y, rect);
    // No line was drawn, as when the text has no lines, so drawLine had no chance to place the
    // caret.
    if (ctl->getTopLine() >= count)
        RenderCarat(mRect<short>(rect.x, static_cast<short>(y), rect.width, static_cast<short>(fh)), font, ctl,
                    lp.justify);
    target.setTextColor(savedText);
    target.setBackColor(savedBack);
    target.popFont();
}

void mStdEditTheme::drawLine(linePaint& lp, int line, int y, mRect<short> const& rect)
{
    mEnhEditCtl* ctl = lp.ctl;
    std::string all = ctl->getText();
    CheckForPassword(ctl, lp.attrib, all);
    std::vector<int> const& lines = *ctl->getLines();
    int len = static_cast<int>(all.size());
    int start = lines[static_cast<std::size_t>(line)];
    // Line starts are offsets into the whole text, and the last line runs to its end. A next start
    // that lies before this one or beyond the text is replaced by the text's length.
    int after = line + 1 < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line) + 1] : len;
    if (after < start || after > len)
        after = len;
    std::string s = (start >= 0 && start < len)
                        ? all.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(after - start))
                        : std::string();
    mRect<short> lr(rect.x, static_cast<short>(y), rect.width, static_cast<short>(lp.font->getHeight()));
    int c1, l1, c2, l2;
    ctl->getSelect(c1, l1, c2, l2);
    // Offset in the whole text of the first character still to draw, used to look up colours.
    // Cutting characters off the front of s has to move it along.
    int position = start;
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }), s.end());
    int left = ctl->getLeftColumn();
    if (left == 0) {
        JustifySingleLine(lp.justify, s, lp.font, lr);
    } else if (left > 0) {
        AdjustFirstColumn(left, c1, c2, s);
        position += left;
    }
    // True for lines wholly inside the selection. Its first and last lines go out in pieces: for
    // "abcdef" with columns 2 to 4, "ab" is plain, "cd" selected and "ef" plain.
    bool selected = line > l1 && line < l2;
    if (line == l1 && c1 >= 0) {
        RenderPreSelectedText(lp, c1, s, position, lr);
        selected = true;
        // An empty rectangle makes RenderTextLine leave the pen alone, so the next piece follows
        // the last one. Its x still moves on, which the caret needs.
        lr.height = 0;
    }
    if (line == l2 && c2 >= 0) {
        RenderSelectedText(lp, l1, c1, line, c2, s, position, lr);
        selected = false;
        lr.height = 0;
    }
    RenderTextLine(lp, s, position, selected, lr);
}

void mStdEditTheme::RenderTextLine(linePaint& lp, std::string text, int position, bool selected, mRect<short>& rect)
{
    mEnhEditCtl* ctl = lp.ctl;
    auto run = [&](std::string const& piece, mColorSpec fg, mColorSpec bg) {
        if (!rect.isEmpty())
            lp.target.setPenPos(mPoint<short>(rect.x, rect.y));
        lp.target.setTextColor(fg);
        lp.target.setBackColor(bg);
        lp.target.textOut(piece.c_str(), 0);
        int w = lp.font->getWidth(piece.c_str(), static_cast<int>(piece.size()), 0);
        rect.x = static_cast<short>(rect.x + w);
        rect.width = static_cast<short>(rect.width - w);
    };
    if (text.empty()) {
        // Later pieces of the line continue from here.
        if (!rect.isEmpty())
            lp.target.setPenPos(mPoint<short>(rect.x, rect.y));
        return;
    }
    if (selected && ctl->DrawSelection()) {
        mColorSpec tc = ctl->getTextColor();
        // The text colour becomes the background and its inverse the text: 0xFF102030 is written
        // in 0xFFEFDFCF. Inverting would clear a full top byte, so it is set to FF again.
        run(text, mColorSpec((~tc.value & 0x00FFFFFFu) | 0xFF000000u), tc);
        return;
    }
    while (!text.empty()) {
        mColorSpec* fg;
        mColorSpec* bg;
        ctl->GetColor(position, &fg, &bg);
        // A run ends at the next colour change or at the end of the text: from position 10, with 8
        // characters left and a change at 13, 3 are drawn.
        int end = std::min<long long>(ctl->GetNextColorPosition(position),
                                      static_cast<long long>(position) + static_cast<long long>(text.size()));
        // At least one character is taken, or a next position not beyond the current one would
        // loop for ever.
        int n = std::max(end - position, 1);
        run(text.substr(0, static_cast<std::size_t>(n)), fg ? *fg : ctl->getTextColor(), bg ? *bg : mColorSpec());
        text.erase(0, static_cast<std::size_t>(n));
        position += n;
    }
}

void mStdEditTheme::RenderPreSelectedText(linePaint& lp, int startColumn, std::string& text, int& position,
                                          mRect<short>& rect)
{
    // A column may lie beyond the text, hence the clamp. Text and position then move past the
    // piece so that the caller goes on with the rest.
    int n = std::clamp(startColumn, 0, static_cast<int>(text.size()));
    RenderTextLine(lp, text.substr(0, static_cast<std::size_t>(n)), position, false, rect);
    text.erase(0, static_cast<std::size_t>(n));
    position += n;
}

void mStdEditTheme::RenderSelectedText(linePaint& lp, int startLine, int startColumn, int line, int endColumn,
                                       std::string& text, int& position, mRect<short>& rect)
{
    mEnhEditCtl* ctl = lp.ctl;
    // An empty selection marks the caret's place; a real one hides the caret while the control has
    // the focus.
    if (startLine == line && startColumn == endColumn)
        RenderCarat(rect, lp.font, ctl, lp.justify);
    else if (ctl->isFocused())
        ctl->setCaretShown(false);
    // On the starting line the text has already lost everything before startColumn, so columns 2
    // to 4 leave a count of 2. On a later line the count runs from the line's start.
    int count = startLine == line ? endColumn - startColumn : endColumn;
    count = std::clamp(count, 0, static_cast<int>(text.size()));
    RenderTextLine(lp, text.substr(0, static_cast<std::size_t>(count)), position, true, rect);
    text.erase(0, static_cast<std::size_t>(count));
    position += count;
}

void mStdEditTheme::RenderCarat(mRect<short> const& rect, mFont* font, mEnhEditCtl* ctl, mBitmap::TJustify justify)
{
    MCarat* caret = ctl->getCaret();
    if (!caret)
        return;
    // A piece drawn before leaves the rectangle empty: the pen is the place.
    int x = rect.x;
    if (justify == mBitmap::tjCentre)
        x = rect.x + rect.width / 2;
    else if (justify == mBitmap::tjRight)
        x = rect.x + rect.width - 2;
    // One to the left, so that the caret, 2 wide, straddles the boundary. Right-justified at 10
    // with a width of 40, x is 48 and then 47.
    --x;
    mPoint<short> p(static_cast<short>(x), rect.y);
    // Converts p in place: the caret's bounds are in the layer's coordinates, not the display's.
    ctl->displayToLayer(p);
    mRect<short> b(p.x, p.y, 2, static_cast<short>(font->getHeight()));
    if (b != caret->getBounds())
        caret->setBounds(b);
    ctl->setCaretShown(true);
}

} // namespace Qor
