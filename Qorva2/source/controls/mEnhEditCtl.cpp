// The rich edit control's model: construction, text, lines, colour runs,
// selection and focus. Mouse and scrolling are in mEnhEditMouse.cpp, the
// keyboard and the clipboard in mEnhEditKeys.cpp.
#include "mEnhEditCtl.h"

#include <algorithm>

#include "mBuiltinDlgs.h"
#include "mDisplay.h"
#include "mSuitCase.h"
#include "mSlider.h"

namespace Qor {

mHTMLEngine* mHTMLEngine::current = nullptr;
mHTMLEngine::~mHTMLEngine() = default;
MHTMLNode::~MHTMLNode() = default;
MHTMLDrawState::~MHTMLDrawState() = default;

namespace {
// Layout starts out suspended for each rich edit; init lifts it once the line table exists, unless
// the caller asked for it to stay.
constexpr std::uint32_t kEditBase = mCtl::caTabStop | mCtl::caLayoutSuspended;
}

mEnhEditCtl::mEnhEditCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                         mColorSpec tc, std::uint32_t attr, mTheme* th)
    : mEnhEditCtl(ctEnhEdit, ctlId, par, prio, r, t, tc, attr, th)
{
}

mEnhEditCtl::mEnhEditCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                         mColorSpec tc, std::uint32_t attr, mColorSpec c, mFont* f)
    : mEnhEditCtl(ctEnhEdit, ctlId, par, prio, r, t, tc, attr, c, f)
{
}

mEnhEditCtl::mEnhEditCtl(ctlType k, std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                         char const* t, mColorSpec tc, std::uint32_t attr, mTheme* th)
    : mCtl(k, 0, ctlId, par, prio, r, t, attr | kEditBase, th, nullptr, mColorSpec(), nullptr), textColor(tc)
{
    init(attr);
}

mEnhEditCtl::mEnhEditCtl(ctlType k, std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                         char const* t, mColorSpec tc, std::uint32_t attr, mColorSpec c, mFont* f)
    : mCtl(k, 0, ctlId, par, prio, r, t, attr | kEditBase, stdTheme, nullptr, c, f), textColor(tc)
{
    init(attr);
}

// Shared end of the constructors. The empty line table lets the selection methods answer 0 until
// CalculateLines replaces it, and the scroll bars are set up before that because CalculateLines
// ends by updating them.
void mEnhEditCtl::init(std::uint32_t attr)
{
    thingType = 27;
    lineStarts = new std::vector<int>;
    SetupVScroll();
    SetupHScroll();
    CalculateLines();
    // attr is the caller's value, without the flag added by kEditBase. mEditCtl and mTextCtl pass
    // the flag themselves, which puts this layout off until their own finish.
    if (!(attr & caLayoutSuspended)) {
        attrib &= ~caLayoutSuspended;
        mCtl::internalCalcLayout();
    }
}

mEnhEditCtl::~mEnhEditCtl()
{
    if (caret)
        caret->cancel();
    caret = nullptr;
    cancelScrollTimer();
    // The display must not go on holding a pointer to a control that is being destroyed.
    if (mDisplay* d = mApp::display; d && d->getCapture() == this)
        d->releaseMouse();
    dropContextMenu();
    delete lineStarts;
    ClearColors();
    delete selectedHTMLText;
    // Passing null frees the node list along with its nodes, which the control owns. For the links
    // only the vector is freed, not the records it points to.
    SetHTML(nullptr);
    internalSetLinks(nullptr);
    if (mApp::app)
        mApp::app->removeIdle(this);
    if (MFindDlg* d = findDialog) {
        // The member is emptied before the dialog is detached and deleted, so code reached from
        // those calls cannot come back to the dialog through it.
        findDialog = nullptr;
        d->detachEdit();
        delete d;
    }
    delete pageArchive;
    pageArchive = nullptr;
    deleteHistory();
}

// --- text --------------------------------------------------------------------------------

void mEnhEditCtl::setText(char const* t)
{
    // Scroll position and selection refer to lines of the old text, so they go back to the start
    // before the text changes.
    leftColumn = topLine = 0;
    selStartColumn = selStartLine = selEndColumn = selEndLine = 0;
    ClearColors();
    textFromArchive = openingPage;
    mCtl::setText(t);
    if (attrib & caLayoutNeeded)
        mCtl::internalCalcLayout();
    // The cut comes before CalculateLines, so that the new table holds no offsets past the end of
    // the text.
    if (textLimit > 0 && textLength() > textLimit)
        text.resize(static_cast<std::size_t>(textLimit));
    CalculateLines();
    keepOffsetVisible(0);
    sendEvent(evChanged);
}

void mEnhEditCtl::setTextLimit(int limit)
{
    // A negative limit is stored as 0, which the length checks take as no limit.
    textLimit = std::max(limit, 0);
    if (limit > 0 && textLength() > limit) {
        text.resize(static_cast<std::size_t>(limit));
        ReplaceColors(nullptr, nullptr, limit, textLength() - limit, 0);
        CalculateLines();
        sendEvent(evChanged);
    }
}

// A negative pos appends; otherwise the count characters at pos are replaced. Returns how many
// characters went in, which may be fewer than given because of textLimit, and 0 while an HTML page
// is shown.
int mEnhEditCtl::insertText(char const* t, int pos, int count, mColorSpec const* fg, mColorSpec const* bg, bool notify)
{
    if (htmlNodes)
        return 0;
    int len = textLength();
    if (pos > len)
        pos = len;
    // The range is cut to the text: with 10 characters, pos 8 and count 5 replace only 2.
    count = pos < 0 ? 0 : std::clamp(count, 0, len - pos);
    int n = t ? static_cast<int>(std::char_traits<char>::length(t)) : 0;
    // The characters about to be replaced count as free room: limit 10, length 9 and count 2 leave
    // room for 3. The result is negative if the text is already over the limit, hence the max
    // below.
    if (textLimit > 0)
        n = std::min(n, textLimit - (len - count));
    if (n <= 0)
        return std::max(n, 0);
    int selStart, selLen;
    getSelect(selStart, selLen);
    bool follow = false;
    int visibleFrom = pos;
    if (pos < 0) {
        text.append(t, static_cast<std::size_t>(n));
        ReplaceColors(fg, bg, len, 0, n);
        mLayer* cap = mApp::display ? mApp::display->getCapture() : nullptr;
        // Asking for a capture first matters: without it, a missing scroll bar's null pointer
        // would equal the null of no capture.
        bool userHolds =
            cap && (cap == this || cap == static_cast<mLayer*>(vScrollBar) || cap == static_cast<mLayer*>(hScrollBar));
        // Appended text scrolls into view only if at most 4 characters are selected and the mouse
        // is not held by the control or its scroll bars, so a reader is not pulled away from a
        // selection or a scroll.
        follow = selLen <= 4 && !userHolds;
        visibleFrom = len;
        // setSelect looks offsets up in the line table, so the table has to be rebuilt first.
        CalculateLines();
        if (follow)
            setSelect(selStart + n, selLen);
    } else {
        text.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(count), t, static_cast<std::size_t>(n));
        ReplaceColors(fg, bg, pos, count, n);
        CalculateLines();
        setSelect(selStart, n);
        follow = true;
    }
    mCtl::internalCalcLayout();
    if (follow) {
        keepOffsetVisible(visibleFrom);
        keepOffsetVisible(visibleFrom + n);
    }
    if (notify)
        sendEvent(evChanged);
    return n;
}

// A position outside the text or a count below 1 changes nothing and sends no event; a count
// running past the end is cut. Text, colour runs and line table are then updated in that order,
// since each step relies on the one before.
void mEnhEditCtl::removeText(int pos, int count)
{
    if (htmlNodes)
        return;
    int len = textLength();
    if (pos < 0 || pos >= len || count <= 0)
        return;
    count = std::min(count, len - pos);
    text.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(count));
    ReplaceColors(nullptr, nullptr, pos, count, 0);
    CalculateLines();
    sendEvent(evChanged);
    mCtl::internalCalcLayout();
}

// --- lines -------------------------------------------------------------------------------

mFont* mEnhEditCtl::textFont() const
{
    if (font)
        return font;
    return mApp::app ? mApp::app->getDefaultFont() : nullptr;
}

// Rebuilds the line table from the text, the font and the inner size; call it after each change to
// one of them. HTML pages are skipped because their table holds something else.
void mEnhEditCtl::CalculateLines()
{
    if (htmlNodes)
        return;
    int selStart, selLen;
    // The selection is stored as columns and lines of the old table, so it is carried over as
    // offsets. The text may already be shorter than that table says; offsetOf limits the result to
    // the new length.
    getSelect(selStart, selLen);
    delete lineStarts;
    // Nulled because the early return below leaves the control without a table, and because
    // internalSetLines would otherwise delete the old one again.
    lineStarts = nullptr;
    mSize<short> sz = getSize();
    int areaW = sz.width - insets.left - insets.right;
    int areaH = sz.height - insets.top - insets.bottom;
    // The height is at least 1 because it divides the area below. An area 50 high with lines of 16
    // shows 3 lines; a partly fitting line is not counted.
    mFont* f = textFont();
    int fh = f ? std::max(f->getHeight(), 1) : 1;
    int wrap;
    if (attrib & eaMultiLine) {
        wrap = areaW;
        if (areaW < 0 || areaH < 0) {
            visibleLines = 0;
            return;
        }
        visibleLines = areaH / fh;
    } else {
        visibleLines = 1;
        // A single-line field is not wrapped at its width, yet line ends within its text can still
        // give the table several entries.
        wrap = 0x7FFFFFFF;
    }
    std::vector<int>* table;
    if (f) {
        table = f->layoutText(text.c_str(), wrap, 0);
    } else {
        // Without any font only line ends break lines.
        table = new std::vector<int>;
        // "\r\n" counts as one line end, and a lone '\r' or '\n' does too: "ab\r\ncd" gives the
        // starts 0 and 4. Empty text gives an empty table, and a line end at the very end starts
        // no further line.
        for (int i = 0, n = textLength(); i < n;) {
            table->push_back(i);
            while (i < n && text[i] != '\r' && text[i] != '\n')
                ++i;
            if (i < n && text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            if (i < n)
                ++i;
        }
    }
    internalSetLines(table, wrap, visibleLines);
    setSelect(selStart, selLen);
}

// Takes ownership of the table and frees the previous one, unless the same pointer is passed
// again.
void mEnhEditCtl::internalSetLines(std::vector<int>* lines, int width, int shownLines)
{
    if (lines != lineStarts)
        delete lineStarts;
    lineStarts = lines;
    wrapWidth = width;
    visibleLines = shownLines;
    internalSetSBar();
    setDirty();
}

int mEnhEditCtl::internalGetNumLines() const
{
    if (!lineStarts)
        return 0;
    // With an HTML page the table is no list of offsets: entry 0 is the number of lines and entry
    // 1 the width.
    if (htmlNodes)
        return lineStarts->empty() ? 0 : (*lineStarts)[0];
    return static_cast<int>(lineStarts->size());
}

int mEnhEditCtl::internalGetWidth() const
{
    if (htmlNodes && lineStarts && lineStarts->size() > 1)
        return (*lineStarts)[1];
    return 0;
}

// Measured up to the start of the next line, so the characters that end the line are included: 4
// for the first line of "ab\r\ncd". A line outside the table has length 0.
int mEnhEditCtl::GetLineLength(int line) const
{
    if (!lineStarts || htmlNodes || line < 0 || line >= static_cast<int>(lineStarts->size()))
        return 0;
    int after = line + 1 < static_cast<int>(lineStarts->size()) ? (*lineStarts)[line + 1] : textLength();
    return std::max(0, std::min(after, textLength()) - (*lineStarts)[line]);
}

// Both the line and the resulting offset are clamped, so stale columns or lines still give an
// offset within the text.
int mEnhEditCtl::offsetOf(int column, int line) const
{
    if (!lineStarts || lineStarts->empty())
        return 0;
    line = std::clamp(line, 0, static_cast<int>(lineStarts->size()) - 1);
    return std::clamp((*lineStarts)[line] + column, 0, textLength());
}

// --- colour runs --------------------------------------------------------------------------

void mEnhEditCtl::GetColor(int offset, mColorSpec** fg, mColorSpec** bg)
{
    *fg = *bg = nullptr;
    // A run covers start up to but not including start + length. The pointers handed out point
    // into the run itself, so they last only until the runs change; both stay null where no run
    // covers the offset.
    for (MTextColor* r = colorRuns; r; r = r->next)
        if (offset >= r->start && offset < r->start + r->length) {
            *fg = &r->fg;
            *bg = &r->bg;
            return;
        }
}

// Finds the nearest run start or end after offset. For one run at 5 of length 3, offset 2 gives 5,
// offset 5 gives 8, and offset 8 gives 0x7FFFFFFF, meaning no further change.
int mEnhEditCtl::GetNextColorPosition(int offset) const
{
    int best = 0x7FFFFFFF;
    for (MTextColor const* r = colorRuns; r; r = r->next) {
        if (r->start > offset)
            best = std::min(best, r->start);
        if (r->start + r->length > offset)
            best = std::min(best, r->start + r->length);
    }
    return best;
}

namespace {
// A null at puts the run at the head of the list.
void linkAfter(MTextColor*& head, MTextColor* at, MTextColor* run)
{
    run->prev = at;
    run->next = at ? at->next : head;
    if (run->next)
        run->next->prev = run;
    if (at)
        at->next = run;
    else
        head = run;
}

void unlink(MTextColor*& head, MTextColor* run)
{
    (run->prev ? run->prev->next : head) = run->next;
    if (run->next)
        run->next->prev = run->prev;
    delete run;
}
} // namespace

// Keeps the runs in step with a text change in which inserted characters took the place of removed
// ones at pos. Runs before it stay, runs after it shift, and overlapping ones are trimmed, split
// or deleted. The inserted text gets a run of its own only if a colour is given.
void mEnhEditCtl::ReplaceColors(mColorSpec const* fg, mColorSpec const* bg, int pos, int removed, int inserted)
{
    int cutEnd = pos + removed;
    for (MTextColor* r = colorRuns; r;) {
        // Read in advance, because unlink may delete r.
        MTextColor* following = r->next;
        int s = r->start, e = r->start + r->length;
        if (e <= pos) {
        } else if (s >= cutEnd) {
            r->start += inserted - removed;
        } else if (s >= pos) {
            if (e <= cutEnd) {
                unlink(colorRuns, r);
            } else {
                r->start = pos + inserted;
                r->length = e - cutEnd;
            }
        } else {
            r->length = pos - s;
            if (e > cutEnd) {
                // A run reaching over the whole change is split in two. Run 2 to 10, with 3
                // removed and 5 inserted at 4, leaves 2 to 4 and a tail from 9 to 12. The copied
                // links are overwritten by linkAfter.
                auto* tail = new MTextColor(*r);
                tail->start = pos + inserted;
                tail->length = e - removed + inserted - tail->start;
                linkAfter(colorRuns, r, tail);
                // The tail already has its new offsets, so the walk goes on behind it and does not
                // shift it twice.
                following = tail->next;
            }
        }
        r = following;
    }
    if ((!fg && !bg) || inserted <= 0)
        return;
    auto* run = new MTextColor;
    run->fg = fg ? *fg : textColor;
    run->bg = bg ? *bg : mColorSpec();
    run->start = pos;
    run->length = inserted;
    // Inserting behind the last run that starts before the end of the new text keeps the list
    // ordered by start.
    MTextColor* before = nullptr;
    for (MTextColor* r = colorRuns; r && r->start < pos + inserted; r = r->next)
        before = r;
    linkAfter(colorRuns, before, run);
}

void mEnhEditCtl::ClearColors()
{
    // The second argument is passed by value, so unlink may change the head while it removes that
    // very run.
    while (colorRuns)
        unlink(colorRuns, colorRuns);
}

// --- selection ----------------------------------------------------------------------------

void mEnhEditCtl::setSelect(int start, int length)
{
    if (!lineStarts || lineStarts->empty() || htmlNodes)
        return;
    int len = textLength();
    start = std::clamp(start, 0, len);
    length = std::clamp(length, 0, len - start);
    auto const& s = *lineStarts;
    int n = static_cast<int>(s.size());
    auto locate = [&](int off, int from, int& col, int& line) {
        line = from;
        for (int i = from + 1; i < n && s[i] < off; ++i)
            line = i;
        col = off - s[line];
    };
    locate(start, 0, selStartColumn, selStartLine);
    // The end is never before the start, so the search can begin at the start's line.
    locate(start + length, selStartLine, selEndColumn, selEndLine);
    setDirty();
}

void mEnhEditCtl::getSelect(int& start, int& length)
{
    start = length = 0;
    if (!lineStarts || lineStarts->empty() || htmlNodes)
        return;
    int c1, l1, c2, l2;
    getSelect(c1, l1, c2, l2);
    start = offsetOf(c1, l1);
    length = offsetOf(c2, l2) - start;
}

// Only the copies are put in order. The stored points keep their direction, so a selection made
// backwards still has its start point where it was set.
void mEnhEditCtl::getSelect(int& c1, int& l1, int& c2, int& l2)
{
    c1 = selStartColumn;
    l1 = selStartLine;
    c2 = selEndColumn;
    l2 = selEndLine;
    SwapSelection(c1, l1, c2, l2);
}

bool mEnhEditCtl::SwapSelection(int& c1, int& l1, int& c2, int& l2)
{
    if (l2 < l1 || (l2 == l1 && c2 < c1)) {
        std::swap(c1, c2);
        std::swap(l1, l2);
        return true;
    }
    return false;
}

bool mEnhEditCtl::DrawSelection() const
{
    return selectionNeedsFocus ? isFocused() : true;
}

// Stores the points unchecked and in either order; getSelect orders them when they are read.
void mEnhEditCtl::setPoints(int c1, int l1, int c2, int l2)
{
    selStartColumn = c1;
    selStartLine = l1;
    selEndColumn = c2;
    selEndLine = l2;
    setDirty();
}

// --- attributes, HTML, focus ---------------------------------------------------------------

std::uint32_t mEnhEditCtl::ConvertEditAttributes(std::uint32_t e)
{
    // Bits above the low six pass unchanged, and the low ones are moved: 0x12 becomes 0x24.
    std::uint32_t r = e & ~0x3Fu;
    static constexpr std::uint32_t map[6][2] = {{0x1, 0x1},  {0x2, 0x4},   {0x4, 0x8},
                                                {0x8, 0x10}, {0x10, 0x20}, {0x20, 0x40}};
    for (auto const& m : map)
        if (e & m[0])
            r |= m[1];
    return r;
}

void mEnhEditCtl::setAttrib(std::uint32_t bits)
{
    mCtl::setAttrib(bits);
    SetupVScroll();
    SetupHScroll();
}

// Takes ownership of the list. Another list or null frees the old nodes, while passing the current
// list again keeps them. The caret goes when a page is set, since HTML is not editable.
void mEnhEditCtl::SetHTML(MHTMLNodeList* nodes)
{
    if (htmlNodes && htmlNodes != nodes) {
        for (MHTMLNode* n : *htmlNodes)
            delete n;
        delete htmlNodes;
    }
    htmlNodes = nodes;
    if (htmlNodes && caret) {
        caret->cancel();
        caret = nullptr;
    }
}

void mEnhEditCtl::internalSetLinks(std::vector<HTMLLinkRec*>* l)
{
    if (links != l)
        delete links;
    links = l;
}

void mEnhEditCtl::SetSelectedHTMLText(std::string& t)
{
    if (!selectedHTMLText)
        selectedHTMLText = new std::string;
    *selectedHTMLText = t;
}

// The event is held back until the base class has switched the focus, so a handler finds isFocused
// already up to date. A call that changes nothing sends none.
void mEnhEditCtl::internalSetFocus(bool f)
{
    int due = 0;
    if (f && !isFocused()) {
        if (!(attrib & eaMultiLine) && lineStarts && !lineStarts->empty()) {
            int lastLine = static_cast<int>(lineStarts->size()) - 1;
            // A single-line field selects its whole text on gaining focus, up to the last line,
            // since its text may contain line ends.
            setPoints(0, 0, GetLineLength(lastLine), lastLine);
        }
        if (!caret && !htmlNodes)
            caret = new MCarat(this);
        due = evFocusGained;
    } else if (!f && isFocused()) {
        if (caret)
            caret->cancel();
        caret = nullptr;
        refresh();
        due = evFocusLost;
    }
    mCtl::internalSetFocus(f);
    if (due)
        sendEvent(due);
}

void mEnhEditCtl::refresh()
{
    setDirty();
    if (mApp::display)
        mApp::display->update();
}

bool mEnhEditCtl::canEdit() const
{
    return !htmlNodes && !(attrib & eaReadOnly) && isEnabled();
}

std::string mEnhEditCtl::lineText(int line, int fromColumn)
{
    if (!lineStarts || line < 0 || line >= static_cast<int>(lineStarts->size()))
        return std::string();
    int start = (*lineStarts)[line], n = GetLineLength(line);
    fromColumn = std::clamp(fromColumn, 0, n);
    std::string s = text.substr(static_cast<std::size_t>(start + fromColumn), static_cast<std::size_t>(n - fromColumn));
    // Each character becomes one star, so the length stays the same and columns still match the
    // real text.
    if (getTrueAttrib() & eaPassword)
        std::fill(s.begin(), s.end(), '*');
    return s;
}

} // namespace Qor
