// The rich edit control's mouse: selecting by press and drag, double-click
// select-all, hover and clicks over links of a page; the blinking caret, the
// auto-scroll while drag-selecting, keeping a position in view and the
// scroll ranges.
#include <algorithm>

#include "mCursor.h"
#include "mDisplay.h"
#include "mEnhEditCtl.h"
#include "mPopup.h"
#include "mSlider.h"

namespace Qor {

namespace {
// Shared by every rich edit: the last press and whether the pointer has
// since moved far enough to count as a drag.
mPoint<short> pressPoint;
bool moveOK = false;
// A page counts its rows and columns in pixels, so one scroll step there is 10 of them, while
// plain text steps by a single line or character.
constexpr int kHtmlStep = 10;
constexpr short kBar = 16; // scroll bar thickness
} // namespace

// The context menu lives on the display, so it can go before or after its
// control: each tells the other.
class editMenu : public mPopup {
public:
    editMenu(mEnhEditCtl* e, mTheme* th) : mPopup(e->getId() + 0x80000000u, e, 0, th), edit(e) {}
    // Tells the control that its menu is gone, unless dropContextMenu has already cut the tie.
    ~editMenu() override
    {
        if (edit)
            edit->forgetContextMenu();
    }
    // Null once the control has let go of the menu.
    mEnhEditCtl* edit;
};

// Called from the menu's destructor, so it may only clear the pointer. Deleting here would destroy
// the menu twice.
void mEnhEditCtl::forgetContextMenu()
{
    contextMenu = nullptr;
}

void mEnhEditCtl::dropContextMenu()
{
    if (auto* m = dynamic_cast<editMenu*>(contextMenu)) {
        // Cleared before the delete, or the destructor would call back into a control that is
        // itself dropping the menu.
        m->edit = nullptr;
        delete m;
    }
    contextMenu = nullptr;
}

// --- caret -----------------------------------------------------------------------------

MCarat::MCarat(mEnhEditCtl* c)
    : mTimer(500, true, nullptr, trezSystem), mLayer(0x80000003u, mSize<short>(0, 0), mPoint<short>(0, 0), 5000), ctl(c)
{
    setParent(c);
    // The caret starts hidden in a page and stays so, because timerPopped never shows it in HTML
    // mode.
    setVisible(!c->isHTMLMode());
}

MCarat::~MCarat() = default;

void MCarat::timerPopped(std::uint32_t)
{
    int c1, l1, c2, l2;
    ctl->getSelect(c1, l1, c2, l2);
    bool empty = c1 == c2 && l1 == l2;
    // The test groups as (not a page and empty selection): then each tick flips the caret, giving
    // the blink. Otherwise it is hidden, so a caret that was showing disappears at the next tick
    // after text is selected.
    setVisible(!ctl->isHTMLMode() && empty ? !isVisible() : false);
}

void MCarat::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    if (!isVisible())
        return;
    mRect<short> r = getBounds();
    // The bounds are moved by the origin and then cut to the area being redrawn, so nothing
    // outside that area is painted.
    r.x = static_cast<short>(r.x + origin.x);
    r.y = static_cast<short>(r.y + origin.y);
    r &= area;
    if (!r.isEmpty())
        target.fill(ctl->getTextColor(), r);
}

// --- auto-scroll ------------------------------------------------------------------------------

MTextScrollTimer::MTextScrollTimer(mEnhEditCtl* c) : mTimer(40, true, nullptr), ctl(c) {}

// A pointer resting outside the control sends no moves, so each tick makes one up at the current
// mouse position. mouseScroll then scrolls and carries the selection along.
void MTextScrollTimer::timerPopped(std::uint32_t)
{
    mPoint<short> at = mApp::display ? mApp::display->getMousePos() : mPoint<short>();
    mMouseEvent e(mMouseEvent::meMove, mEvent::mbLeft, mEvent::kqNone, at.x, at.y, false, ctl);
    ctl->mouseScroll(e);
}

void mEnhEditCtl::cancelScrollTimer()
{
    if (scrollTimer)
        scrollTimer->cancel();
    // Must be cleared, since handleMouse starts a new timer only while this is null.
    scrollTimer = nullptr;
}

// --- positions --------------------------------------------------------------------------------

void mEnhEditCtl::GetClientMouse(mPoint<short>& p, mRect<short>& area)
{
    // Turns p from display coordinates into coordinates inside the insets, in place. The area
    // starts at 0, 0, so a negative p or one beyond its size lies outside the text.
    displayToLayer(p);
    p.x = static_cast<short>(p.x - insets.left);
    p.y = static_cast<short>(p.y - insets.top);
    mSize<short> s = getSize();
    area = mRect<short>(0, 0, static_cast<short>(s.width - insets.left - insets.right),
                        static_cast<short>(s.height - insets.top - insets.bottom));
}

// Measures against the area inside the insets, so a press on the frame counts as off the control.
// A point exactly on the right or bottom edge still counts as inside.
bool mEnhEditCtl::IsOffControl(mMouseEvent const& e)
{
    mPoint<short> p = e.position;
    mRect<short> area;
    GetClientMouse(p, area);
    return p.x < 0 || p.y < 0 || p.x > area.width || p.y > area.height;
}

// Turns a mouse position into a selection point, also when the pointer is outside. Above the area
// it takes the top left corner and below it the bottom right one, so a drag beyond the edge
// selects as far as the view reaches.
void mEnhEditCtl::GetSelectPosition(mMouseEvent const& e, int& column, int& line)
{
    mPoint<short> p = e.position;
    mRect<short> area;
    GetClientMouse(p, area);
    int x = std::clamp<int>(p.x, 0, std::max<int>(area.width, 0)), y = p.y;
    if (y < 0)
        x = y = 0;
    else if (y > area.height)
        x = area.width, y = area.height;
    // In a page a selection point is a pixel of the page: the place in the view plus the scroll
    // position.
    if (htmlNodes) {
        column = x + leftColumn;
        line = y + topLine;
        return;
    }
    mFont* f = textFont();
    // At least 1, because y is divided by it below.
    int fh = f ? std::max(f->getHeight(), 1) : 1;
    int count = lineStarts ? static_cast<int>(lineStarts->size()) : 0;
    line = topLine + y / fh;
    // A position below the last line takes the end of that line, or 0, 0 when there are no lines.
    if (line >= count) {
        line = std::max(count - 1, 0);
        column = count ? GetLineLength(line) : 0;
        return;
    }
    std::string s = lineText(line, leftColumn);
    // Line ends take no room on screen.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    int width = f ? f->getWidth(s.c_str(), static_cast<int>(s.size()), 0) : 0;
    // Right-aligned and centred lines begin further in, so x is made relative to the line's own
    // start. In an area 200 wide a line of 80 begins at 120 when right-aligned and at 60 when
    // centred. The shift applies only with the line unscrolled and narrower than the area.
    if (leftColumn == 0 && width < area.width) {
        if (attrib & eaRight)
            x -= area.width - width;
        else if (attrib & eaCentre)
            x -= (area.width - width) / 2;
    }
    // Characters are dropped from the end until the rest ends at or left of x. With characters 10
    // wide, x = 34 leaves three, so a press inside a character puts the caret before it.
    while (!s.empty() && f && f->getWidth(s.c_str(), static_cast<int>(s.size()), 0) > x)
        s.pop_back();
    column = static_cast<int>(s.size()) + leftColumn;
}

// --- mouse ------------------------------------------------------------------------------------

bool mEnhEditCtl::handleMouse(mMouseEvent const& e)
{
    // A press sets both selection points to one place and captures the mouse, moves shift the end
    // point, and the release puts the points in order. Events arriving while dragging is false go
    // only to the context menu and the page's links.
    if (e.type == mMouseEvent::meLeftDown) {
        moveOK = false;
        if (IsOffControl(e))
            return false;
        if (e.doubleClick) {
            // A page has no text length to select by, so the end point is set to the largest int,
            // past any row or column.
            if (htmlNodes)
                setPoints(0, 0, 0x7FFFFFFF, 0x7FFFFFFF), refresh();
            else
                setSelect(0, textLength());
            return true;
        }
        grabFocus();
        setDirty();
        pressPoint = e.position;
        if (mApp::display)
            mApp::display->captureMouse(this);
        // The points set below are the anchor of the drag: the start stays where the press was,
        // and later moves change only the end.
        dragging = true;
        int c, l;
        GetSelectPosition(e, c, l);
        setPoints(c, l, c, l);
        return true;
    }
    if (!dragging) {
        if (e.type == mMouseEvent::meRightDown) {
            openContextMenu(e.position);
            return true;
        }
        // Without links there is nothing to hover over, and the event is left to others.
        if (!htmlNodes || !links || links->empty())
            return false;
        if (e.type == mMouseEvent::meMove) {
            bool over = IsOverLink(e.position) != nullptr;
            setCursor(
                mCursor::stdCursor(over ? static_cast<mCursor::sysCursor>(8) : static_cast<mCursor::sysCursor>(0)));
        }
        return true;
    }
    switch (e.type) {
    case mMouseEvent::meLeftUp: {
        cancelScrollTimer();
        dragging = false;
        // The capture is released only if this control still holds it.
        if (mApp::display && mApp::display->getCapture() == this)
            mApp::display->releaseMouse();
        if (htmlNodes) {
            // A link is followed only if the pointer stayed near the press. Once moveOK is set,
            // the gesture was a selection.
            HTMLLinkRec* link = moveOK ? nullptr : IsOverLink(e.position);
            if (link) {
                // The page goes when the link opens another: copy it first.
                HTMLLinkRec followed = *link;
                // The press left a selection point behind. It is cleared before the link is
                // followed.
                setPoints(0, 0, 0, 0);
                FollowLink(followed);
            }
            return true;
        }
        int c, l;
        GetSelectPosition(e, c, l);
        selEndColumn = c;
        selEndLine = l;
        // A drag backwards leaves the end before the start. Swapping puts them in order, and
        // caretAtEnd then records that the caret is at the start, so a later Shift move goes on
        // from the end the mouse left.
        bool swapped = SwapSelection(selStartColumn, selStartLine, selEndColumn, selEndLine);
        caretAtEnd = !swapped;
        refresh();
        return true;
    }
    case mMouseEvent::meMove: {
        if (!moveOK) {
            if (htmlNodes) {
                // In a page small shakes still count as a click: from a press at 10, 10 a move to
                // 12, 11 adds up to 3 and is ignored, while 12, 12 adds up to 4 and starts a drag.
                // Plain text selects from the first move.
                int d = std::abs(e.position.x - pressPoint.x) + std::abs(e.position.y - pressPoint.y);
                if (d <= 3)
                    return true;
            }
            moveOK = true;
        }
        collectSelection = true;
        // Back inside the control the auto-scroll stops. Outside it one timer is started and kept,
        // however many moves follow.
        if (!IsOffControl(e))
            cancelScrollTimer();
        else if (!scrollTimer)
            scrollTimer = new MTextScrollTimer(this);
        GetSelectPosition(e, selEndColumn, selEndLine);
        refresh();
        return true;
    }
    case mMouseEvent::meNone:
        collectSelection = false;
        cancelScrollTimer();
        dragging = false;
        return true;
    default:
        return false;
    }
}

// Scrolls towards the side the pointer is on, both ways at once past a corner. This must come
// before handleMouse, which works out the new selection end from topLine and leftColumn.
bool mEnhEditCtl::mouseScroll(mMouseEvent const& e)
{
    mPoint<short> p = e.position;
    mRect<short> area;
    GetClientMouse(p, area);
    if (p.x < 0)
        ScrollLeft();
    else if (p.x > area.width)
        ScrollRight();
    if (p.y < 0)
        ScrollUp();
    else if (p.y > area.height)
        ScrollDown();
    internalSetSBar();
    return handleMouse(e);
}

// --- scrolling --------------------------------------------------------------------------------

void mEnhEditCtl::ScrollUp()
{
    if (topLine < 1)
        return;
    // A page goes up 10 pixels at a time, stopping at 0: from 7 it goes straight to 0.
    topLine = htmlNodes ? std::max(0, topLine - kHtmlStep) : topLine - 1;
    setDirty();
}

void mEnhEditCtl::ScrollDown()
{
    int count = internalGetNumLines();
    if (htmlNodes) {
        if (topLine + visibleLines < count) {
            // The last step is shortened so that the page ends at the bottom of the view: with 500
            // rows and 100 visible, 395 goes to 400.
            topLine = std::min(topLine + kHtmlStep, count - visibleLines);
            setDirty();
        }
    } else if (topLine + 1 + visibleLines <= count) {
        ++topLine;
        setDirty();
    }
}

void mEnhEditCtl::ScrollLeft()
{
    if (leftColumn < 1)
        return;
    leftColumn = htmlNodes ? std::max(0, leftColumn - kHtmlStep) : leftColumn - 1;
    setDirty();
}

void mEnhEditCtl::ScrollRight()
{
    if (htmlNodes) {
        int w = internalGetWidth();
        if (leftColumn + wrapWidth < w) {
            // In a page wrapWidth serves as the visible width, so the view stops when its right
            // edge meets the page's.
            leftColumn = std::min(leftColumn + kHtmlStep, w - wrapWidth);
            setDirty();
        }
        return;
    }
    // Multi-line plain text does not scroll to the right here; only a single-line field does.
    if (attrib & eaMultiLine)
        return;
    mFont* f = textFont();
    mSize<short> s = getSize();
    int areaW = s.width - insets.left - insets.right;
    std::string rest = lineText(0, leftColumn);
    // Steps one character on only while the rest of the text is wider than the area, so scrolling
    // stops once the end is in view.
    if (f && f->getWidth(rest.c_str(), static_cast<int>(rest.size()), 0) > areaW) {
        ++leftColumn;
        setDirty();
    }
}

// A row out of range is refused, not brought into range. Where the content has fewer rows than the
// view, even row 0 is refused.
bool mEnhEditCtl::SetFirstRow(int row)
{
    if (row < 0 || row > internalGetNumLines() - visibleLines)
        return false;
    if (row != topLine) {
        topLine = row;
        setDirty();
    }
    return true;
}

void mEnhEditCtl::keepOffsetVisible(int offset)
{
    // In a page the offset is a pixel row. This branch neither marks the control dirty nor updates
    // the bars, so the caller does both.
    if (htmlNodes) {
        if (offset < topLine)
            topLine = offset;
        else if (offset > topLine + visibleLines - 1)
            topLine = offset - visibleLines;
        return;
    }
    if (!lineStarts || lineStarts->empty())
        return;
    auto const& s = *lineStarts;
    int count = static_cast<int>(s.size());
    int line = 0;
    for (int i = 1; i < count && s[i] <= offset; ++i)
        line = i;
    // A line above the view becomes the top row. Near the end of the text the top row is then
    // taken further back, so that the view is not left mostly empty.
    if (line < topLine) {
        topLine = line;
        if (topLine + visibleLines > count)
            topLine = std::max(0, count - visibleLines + 1);
        setDirty();
    } else if (line > topLine + visibleLines - 1) {
        topLine = std::max(0, line + 1 - visibleLines);
        setDirty();
    }
    if (!(attrib & eaMultiLine)) {
        mFont* f = textFont();
        mSize<short> sz = getSize();
        int areaW = sz.width - insets.left - insets.right;
        int len = textLength();
        offset = std::clamp(offset, 0, len);
        // The text may have become shorter since the last call, so the scroll position is first
        // brought within it.
        leftColumn = std::min(leftColumn, len);
        // Password text is measured as stars, one for each character, so the real letters do not
        // affect the scroll position.
        std::string shown = (getTrueAttrib() & eaPassword) ? std::string(text.size(), '*') : text;
        auto width = [&](int from, int to) { return f ? f->getWidth(shown.c_str() + from, to - from, 0) : 0; };
        if (offset < leftColumn)
            leftColumn = offset;
        else
            while (leftColumn < offset && width(leftColumn, offset) > areaW)
                ++leftColumn;
        // Scrolls back while the whole tail still fits, so deleting at the end brings hidden text
        // into view again. With characters 10 wide, an area of 100 and 12 characters, a leftColumn
        // of 5 goes back to 2, where ten fit exactly.
        while (leftColumn > 0 && width(leftColumn - 1, len) <= areaW)
            --leftColumn;
        setDirty();
    }
    internalSetSBar();
}

// Pages only: the column is a pixel. Single-line fields are scrolled sideways by keepOffsetVisible
// instead.
void mEnhEditCtl::keepColumnVisible(int column)
{
    if (!htmlNodes)
        return;
    if (column < leftColumn)
        leftColumn = column;
    else if (column > leftColumn + wrapWidth - 1)
        leftColumn = column - wrapWidth;
    internalSetSBar();
}

// Returns the former setting, so a caller can put it back. It matters only for a multi-line
// control without scroll bars, where internalSetSBar sends evScrollRanges.
bool mEnhEditCtl::EnableScrollCallback(bool on)
{
    bool was = scrollCallback;
    scrollCallback = on;
    return was;
}

// --- scroll ranges ------------------------------------------------------------------------

mScrollBar* mEnhEditCtl::makeBar(std::uint32_t barId, bool horizontal, std::int32_t step, std::int32_t page,
                                 std::int32_t value, std::int32_t max)
{
    // The strips lie inside a sunken frame's inset of the control's area.
    mInset<short> in = mBitmap::frame3DInset(mBitmap::sunken);
    mSize<short> s = getSize();
    // The horizontal bar ends one bar's thickness short of the right side, leaving the corner to
    // the vertical one. At width 200 with insets of 2 it is 180 long.
    mRect<short> r = horizontal ? mRect<short>(in.left, static_cast<short>(s.height - in.bottom - kBar),
                                               static_cast<short>(s.width - in.left - in.right - kBar), kBar)
                                : mRect<short>(static_cast<short>(s.width - in.right - kBar), in.top, kBar,
                                               static_cast<short>(s.height - in.top - in.bottom));
    return new mScrollBar(barId, this, 1, r, horizontal, theme, step, page, value, std::max(max, 0), 0);
}

// Makes the vertical bar once, with the range of that moment; internalSetSBar keeps it current
// from then on.
void mEnhEditCtl::SetupVScroll()
{
    bool multi = (attrib & eaMultiLine) != 0;
    if (multi && !(attrib & eaNoScrollBars) && !vScrollBar)
        vScrollBar = makeBar(0x80000001u, false, 1, visibleLines, topLine, internalGetNumLines() - visibleLines);
    if (vScrollBar)
        vScrollBar->setVisible(multi && !(attrib & eaNoScrollBars));
}

void mEnhEditCtl::SetupHScroll()
{
    if ((attrib & eaMultiLine) && !(attrib & eaNoScrollBars) && !hScrollBar)
        hScrollBar = makeBar(0x80000002u, true, 1, wrapWidth, leftColumn, 0);
    // The horizontal bar stays hidden until internalSetSBar finds content wider than the area.
    if (hScrollBar)
        hScrollBar->setVisible(false);
}

// Fits both bars to the size of the content and also pulls topLine and leftColumn back into range.
// Code that changes a scroll position relies on this call to correct it.
void mEnhEditCtl::internalSetSBar()
{
    if (!(attrib & eaMultiLine))
        return;
    if (attrib & eaNoScrollBars) {
        if (vScrollBar)
            vScrollBar->setVisible(false);
        if (hScrollBar)
            hScrollBar->setVisible(false);
        // With the bars switched off, the new ranges are only announced, and only if a listener
        // asked through EnableScrollCallback.
        if (scrollCallback)
            sendEvent(evScrollRanges);
        return;
    }
    mSize<short> sz = getSize();
    int areaW = sz.width - insets.left - insets.right;
    int areaH = sz.height - insets.top - insets.bottom;
    int count = internalGetNumLines();
    int step = htmlNodes ? kHtmlStep : 1;
    // A page's line count is already in pixels, so its unit is 1. Plain text counts lines, which
    // take the font's height to compare with the area.
    int unit = htmlNodes ? 1 : std::max(textFont() ? textFont()->getHeight() : 1, 1);
    int width = internalGetWidth();
    if (width > areaW) {
        // After the content shrinks or the view grows, the position goes back to the last full
        // view: width 500 with wrapWidth 300 turns 250 into 200.
        if (leftColumn + wrapWidth > width)
            leftColumn = std::max(0, width - wrapWidth);
        // Only a bar that was hidden takes its height from the bottom inset. Without this test the
        // inset would grow at every call while the bar shows.
        if (hScrollBar && !hScrollBar->isVisible()) {
            short bh = hScrollBar->getSize().height;
            hScrollBar->setBounds(mRect<short>(0, static_cast<short>(sz.height - bh),
                                               static_cast<short>(sz.width - insets.right + insets.left), bh));
            insets.bottom = static_cast<short>(insets.bottom + bh);
            needLayout();
        }
        if (!hScrollBar)
            hScrollBar = makeBar(0x80000002u, true, step, wrapWidth, leftColumn, width - wrapWidth);
        hScrollBar->setLineStep(step);
        hScrollBar->setPageStep(wrapWidth);
        hScrollBar->setMax(std::max(width - wrapWidth, 0));
        hScrollBar->setValue(leftColumn);
        hScrollBar->setEnabled(true);
        hScrollBar->setVisible(true);
    } else {
        leftColumn = 0;
        if (hScrollBar)
            hScrollBar->setVisible(false);
    }
    // Multiplied as long long, since a great many lines times the font height could overflow an
    // int.
    if (static_cast<long long>(count) * unit > areaH) {
        if (topLine + visibleLines > count)
            topLine = std::max(0, count - visibleLines);
        if (!vScrollBar)
            vScrollBar = makeBar(0x80000001u, false, step, visibleLines, topLine, count - visibleLines);
        vScrollBar->setLineStep(step);
        vScrollBar->setPageStep(visibleLines);
        vScrollBar->setMax(std::max(count - visibleLines, 0));
        vScrollBar->setValue(topLine);
        vScrollBar->setEnabled(true);
        vScrollBar->setVisible(true);
    } else {
        // When everything fits, the vertical bar stays where it is but is disabled with an empty
        // range, while the horizontal one above is hidden.
        topLine = 0;
        if (vScrollBar) {
            vScrollBar->setMax(0);
            vScrollBar->setValue(0);
            vScrollBar->setEnabled(false);
        }
    }
}

// --- events -------------------------------------------------------------------------------

bool mEnhEditCtl::handleCtlEvent(mLayer* c, int code)
{
    // Events the control raises about itself go to its parent. The branches below deal with those
    // of its own bars and menu.
    if (c == this)
        return parent ? parent->handleCtlEvent(this, code) : false;
    bool moved = code == 0 || code == 1 || code == 2 || code == 3 || code == 6;
    if (vScrollBar && c == static_cast<mLayer*>(vScrollBar)) {
        // Nothing is redrawn when the bar only reports the position the control already has.
        if (moved && vScrollBar->getValue() != topLine) {
            topLine = vScrollBar->getValue();
            refresh();
        }
        return true;
    }
    if (hScrollBar && c == static_cast<mLayer*>(hScrollBar)) {
        if (moved && hScrollBar->getValue() != leftColumn) {
            leftColumn = hScrollBar->getValue();
            setDirty();
        }
        return true;
    }
    if (contextMenu && c == static_cast<mLayer*>(contextMenu)) {
        if (code == 2) {
            // openContextMenu set this to false for the time the menu is up; both ways of closing
            // handled here set it back.
            selectionNeedsFocus = true;
            return contextCommand(static_cast<int>(contextMenu->getSelected()));
        }
        if (code == 3) {
            selectionNeedsFocus = true;
            int s, l;
            // The selection is read before the focus is taken and set again after it, so taking
            // the focus cannot change it.
            getSelect(s, l);
            grabFocus();
            setSelect(s, l);
        }
        return false;
    }
    return false;
}

// The right-click menu, made on first use; its items are enabled for what
// can be done now.
void mEnhEditCtl::makeContextMenu()
{
    if (!contextMenu) {
        contextMenu = new editMenu(this, theme);
        static char const* const names[4] = {"Copy", "Cut", "Paste", "Find"};
        // The ids run from 1 to 4 in the order of the names. contextCommand and the enableItem
        // calls below depend on these numbers.
        for (std::uint32_t i = 0; i < 4; ++i)
            contextMenu->insert(i + 1, names[i], nullptr, -1);
    }
    int s, l;
    getSelect(s, l);
    // A page offers the text gathered while drawing its selection; plain text goes by the selected
    // length.
    bool copy = htmlNodes ? (selectedHTMLText && !selectedHTMLText->empty()) : l > 0;
    contextMenu->enableItem(1, copy);
    contextMenu->enableItem(2, copy && !htmlNodes && !(attrib & eaReadOnly));
    contextMenu->enableItem(3, AllowPaste());
    contextMenu->enableItem(4, AllowFind());
}

void mEnhEditCtl::openContextMenu(mPoint<short> at)
{
    makeContextMenu();
    selectionNeedsFocus = false;
    mSize<short> d = mApp::display ? mApp::display->getSize() : mSize<short>();
    // The flags follow the quarter of the display the pointer is in: at x = 600 on a display 800
    // wide the menu is shown with pfRight.
    std::uint32_t flags = (at.x < d.width / 2 ? mPopup::pfLeft : mPopup::pfRight) |
                          (at.y < d.height / 2 ? mPopup::pfTop : mPopup::pfBottom);
    contextMenu->showMenu(flags, at);
}

// The focus and the selection are restored before the command runs, because the commands work on
// the current selection.
bool mEnhEditCtl::contextCommand(int item)
{
    int s, l;
    getSelect(s, l);
    grabFocus();
    setSelect(s, l);
    bool r = false;
    switch (item) {
    case 1:
        r = HandleCopy(false);
        // HandleCopy collapses the selection in a locked control, so it is put back after a copy
        // from the menu.
        setSelect(s, l);
        break;
    case 2:
        r = HandleCopy(true);
        break;
    case 3:
        r = HandlePaste();
        break;
    case 4:
        // Returns at once, skipping the grabFocus below, which would take the focus back to the
        // edit after the find dialog was made.
        return HandleFind();
    default:
        break;
    }
    // Cut and paste have moved the caret, so the selection is read afresh before the focus is
    // taken again.
    getSelect(s, l);
    grabFocus();
    setSelect(s, l);
    return r;
}

} // namespace Qor
