// The rich edit control's mouse: selecting by press and drag, double-click
// select-all, hover and clicks over links of a page; the blinking caret, the
// auto-scroll while drag-selecting, keeping a position in view and the
// scroll ranges.
#include <algorithm>

#include "mCursor.h"
#include "mDisplay.h"
#include "mEnhEditCtl.h"

namespace Qor {

namespace {
// Shared by every rich edit: the last press and whether the pointer has
// since moved far enough to count as a drag.
mPoint<short> pressPoint;
bool moveOK = false;
constexpr int kHtmlStep = 10;
} // namespace

// --- caret -----------------------------------------------------------------------------

MCarat::MCarat(mEnhEditCtl* c)
    : mTimer(500, true, nullptr, trezSystem),
      mLayer(0x80000003u, mSize<short>(0, 0), mPoint<short>(0, 0), 5000), ctl(c)
{
    setParent(c);
    setVisible(!c->isHTMLMode());
}

MCarat::~MCarat() = default;

void MCarat::timerPopped(std::uint32_t)
{
    int c1, l1, c2, l2;
    ctl->getSelect(c1, l1, c2, l2);
    bool empty = c1 == c2 && l1 == l2;
    setVisible(!ctl->isHTMLMode() && empty ? !isVisible() : false);
}

void MCarat::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    if (!isVisible())
        return;
    mRect<short> r = getBounds();
    r.x = static_cast<short>(r.x + origin.x);
    r.y = static_cast<short>(r.y + origin.y);
    r &= area;
    if (!r.isEmpty())
        target.fill(ctl->getTextColor(), r);
}

// --- auto-scroll ------------------------------------------------------------------------------

MTextScrollTimer::MTextScrollTimer(mEnhEditCtl* c) : mTimer(40, true, nullptr), ctl(c) {}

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
    scrollTimer = nullptr;
}

// --- positions --------------------------------------------------------------------------------

void mEnhEditCtl::GetClientMouse(mPoint<short>& p, mRect<short>& area)
{
    displayToLayer(p);
    p.x = static_cast<short>(p.x - insets.left);
    p.y = static_cast<short>(p.y - insets.top);
    mSize<short> s = getSize();
    area = mRect<short>(0, 0, static_cast<short>(s.width - insets.left - insets.right),
                        static_cast<short>(s.height - insets.top - insets.bottom));
}

bool mEnhEditCtl::IsOffControl(mMouseEvent const& e)
{
    mPoint<short> p = e.position;
    mRect<short> area;
    GetClientMouse(p, area);
    return p.x < 0 || p.y < 0 || p.x > area.width || p.y > area.height;
}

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
    if (htmlNodes) {
        column = x + leftColumn;
        line = y + topLine;
        return;
    }
    mFont* f = textFont();
    int fh = f ? std::max(f->getHeight(), 1) : 1;
    int count = lineStarts ? static_cast<int>(lineStarts->size()) : 0;
    line = topLine + y / fh;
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
    if (leftColumn == 0 && width < area.width) {
        if (attrib & eaRight)
            x -= area.width - width;
        else if (attrib & eaCentre)
            x -= (area.width - width) / 2;
    }
    while (!s.empty() && f && f->getWidth(s.c_str(), static_cast<int>(s.size()), 0) > x)
        s.pop_back();
    column = static_cast<int>(s.size()) + leftColumn;
}

// --- mouse ------------------------------------------------------------------------------------

bool mEnhEditCtl::handleMouse(mMouseEvent const& e)
{
    if (e.type == mMouseEvent::meLeftDown) {
        moveOK = false;
        if (IsOffControl(e))
            return false;
        if (e.doubleClick) {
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
        dragging = true;
        int c, l;
        GetSelectPosition(e, c, l);
        setPoints(c, l, c, l);
        return true;
    }
    if (!dragging) {
        if (e.type == mMouseEvent::meRightDown) {
            makeContextMenu();
            return contextMenu != nullptr;
        }
        if (!htmlNodes || !links || links->empty() || !mHTMLEngine::current)
            return false;
        if (e.type == mMouseEvent::meMove) {
            mPoint<short> p = e.position;
            mRect<short> area;
            GetClientMouse(p, area);
            mPoint<short> doc(static_cast<short>(p.x + leftColumn), static_cast<short>(p.y + topLine));
            bool over = mHTMLEngine::current->IsOverLink(this, doc);
            setCursor(mCursor::stdCursor(over ? static_cast<mCursor::sysCursor>(8)
                                              : static_cast<mCursor::sysCursor>(0)));
        }
        return true;
    }
    switch (e.type) {
    case mMouseEvent::meLeftUp: {
        cancelScrollTimer();
        dragging = false;
        if (mApp::display && mApp::display->getCapture() == this)
            mApp::display->releaseMouse();
        if (htmlNodes) {
            int c, l;
            GetSelectPosition(e, c, l);
            mPoint<short> doc(static_cast<short>(c), static_cast<short>(l));
            if (!moveOK && mHTMLEngine::current && links && !links->empty() &&
                mHTMLEngine::current->IsOverLink(this, doc)) {
                setPoints(0, 0, 0, 0);
                mHTMLEngine::current->OpenLinkAt(this, doc);
            }
            return true;
        }
        int c, l;
        GetSelectPosition(e, c, l);
        selEndColumn = c;
        selEndLine = l;
        bool swapped = SwapSelection(selStartColumn, selStartLine, selEndColumn, selEndLine);
        caretAtEnd = !swapped;
        refresh();
        return true;
    }
    case mMouseEvent::meMove: {
        if (!moveOK) {
            if (htmlNodes) {
                int d = std::abs(e.position.x - pressPoint.x) + std::abs(e.position.y - pressPoint.y);
                if (d <= 3)
                    return true;
            }
            moveOK = true;
        }
        collectSelection = true;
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
    topLine = htmlNodes ? std::max(0, topLine - kHtmlStep) : topLine - 1;
    setDirty();
}

void mEnhEditCtl::ScrollDown()
{
    int count = internalGetNumLines();
    if (htmlNodes) {
        if (topLine + visibleLines < count) {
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
            leftColumn = std::min(leftColumn + kHtmlStep, w - wrapWidth);
            setDirty();
        }
        return;
    }
    if (attrib & eaMultiLine)
        return;
    mFont* f = textFont();
    mSize<short> s = getSize();
    int areaW = s.width - insets.left - insets.right;
    std::string rest = lineText(0, leftColumn);
    if (f && f->getWidth(rest.c_str(), static_cast<int>(rest.size()), 0) > areaW) {
        ++leftColumn;
        setDirty();
    }
}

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
        leftColumn = std::min(leftColumn, len);
        std::string shown = (getTrueAttrib() & eaPassword) ? std::string(text.size(), '*') : text;
        auto width = [&](int from, int to) {
            return f ? f->getWidth(shown.c_str() + from, to - from, 0) : 0;
        };
        if (offset < leftColumn)
            leftColumn = offset;
        else
            while (leftColumn < offset && width(leftColumn, offset) > areaW)
                ++leftColumn;
        while (leftColumn > 0 && width(leftColumn - 1, len) <= areaW)
            --leftColumn;
        setDirty();
    }
    internalSetSBar();
}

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

bool mEnhEditCtl::EnableScrollCallback(bool on)
{
    bool was = scrollCallback;
    scrollCallback = on;
    return was;
}

// --- scroll ranges ------------------------------------------------------------------------
// The control's own bars come with the scroll bar control; until a program
// has them the ranges are kept by topLine and leftColumn alone.

void mEnhEditCtl::SetupVScroll() {}

void mEnhEditCtl::SetupHScroll() {}

void mEnhEditCtl::internalSetSBar()
{
    if (!(attrib & eaMultiLine))
        return;
    if (attrib & eaNoScrollBars) {
        if (scrollCallback)
            sendEvent(evScrollRanges);
        return;
    }
    int count = internalGetNumLines();
    int width = internalGetWidth();
    if (width > wrapWidth) {
        if (leftColumn + wrapWidth > width)
            leftColumn = std::max(0, width - wrapWidth);
    } else {
        leftColumn = 0;
    }
    int unit = htmlNodes ? 1 : std::max(textFont() ? textFont()->getHeight() : 1, 1);
    int areaH = getSize().height - insets.top - insets.bottom;
    if (count * unit > areaH) {
        if (topLine + visibleLines > count)
            topLine = std::max(0, count - visibleLines);
    } else {
        topLine = 0;
    }
}

bool mEnhEditCtl::barsVisible(bool& v, bool& h) const
{
    v = h = false;
    return false;
}

// --- events -------------------------------------------------------------------------------

bool mEnhEditCtl::handleCtlEvent(mLayer* c, int code)
{
    if (c == this)
        return parent ? parent->handleCtlEvent(this, code) : false;
    if (contextMenu && c == reinterpret_cast<mLayer*>(contextMenu)) {
        int s, l;
        getSelect(s, l);
        if (code == 3) {
            selectionNeedsFocus = true;
            grabFocus();
            setSelect(s, l);
            return false;
        }
        return false;
    }
    return false;
}

// The context menu is a popup menu; programs without popups get none.
void mEnhEditCtl::makeContextMenu() {}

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
        setSelect(s, l);
        break;
    case 2:
        r = HandleCopy(true);
        break;
    case 3:
        r = HandlePaste();
        break;
    case 4:
        return HandleFind();
    default:
        break;
    }
    getSelect(s, l);
    grabFocus();
    setSelect(s, l);
    return r;
}

} // namespace Qor
