// Find in a rich edit: case-insensitive search forwards and backwards in
// plain text or in a page, the find dialog and its notice, and the search
// that goes on through the archive's other pages one page per idle step.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mBuiltinDlgs.h"
#include "mDisplay.h"
#include "mEnhEditCtl.h"
#include "mFont.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool matchesAt(char const* in, int at, char const* pattern, int n)
{
    for (int i = 0; i < n; ++i)
        if (lower(in[at + i]) != lower(pattern[i]))
            return false;
    return true;
}

// A search can match only a pattern of 1 to len characters.
bool fits(char const* in, char const* pattern, int& n, int& len)
{
    if (!in || !pattern)
        return false;
    n = static_cast<int>(std::strlen(pattern));
    len = static_cast<int>(std::strlen(in));
    return n > 0 && n <= len;
}

} // namespace

int mEnhEditCtl::FindString(char const* in, char const* pattern)
{
    int n, len;
    if (!fits(in, pattern, n, len))
        return -1;
    for (int at = 0; at + n <= len; ++at)
        if (matchesAt(in, at, pattern, n))
            return at;
    return -1;
}

int mEnhEditCtl::FindStringReverse(char const* in, int pos, char const* pattern)
{
    int n, len;
    if (!fits(in, pattern, n, len))
        return -1;
    for (int e = std::min(pos, len - 1); e >= n - 1; --e)
        if (matchesAt(in, e - n + 1, pattern, n))
            return e;
    return -1;
}

bool mEnhEditCtl::FindNext(std::string const& wanted, bool acrossPages)
{
    return findFromSelection(wanted, acrossPages, false);
}

bool mEnhEditCtl::FindPrev(std::string const& wanted, bool acrossPages)
{
    return findFromSelection(wanted, acrossPages, true);
}

bool mEnhEditCtl::findFromSelection(std::string const& wanted, bool acrossPages, bool backward)
{
    if (idleFindPending && acrossPages)
        return false;
    if (htmlNodes ? findInPage(wanted, backward) : findInText(wanted, backward))
        return true;
    if (acrossPages && htmlNodes)
        startPageSearch(wanted, !backward);
    else
        FindDone();
    return false;
}

bool mEnhEditCtl::findInText(std::string const& pattern, bool backward)
{
    int start, length;
    getSelect(start, length);
    int n = static_cast<int>(pattern.size());
    int at;
    if (backward) {
        int e = FindStringReverse(text.c_str(), start - 1, pattern.c_str());
        at = e < 0 ? -1 : e - n + 1;
    } else {
        int from = std::min(start + (length > 0 ? 1 : 0), textLength());
        int found = FindString(text.c_str() + from, pattern.c_str());
        at = found < 0 ? -1 : from + found;
    }
    if (at < 0)
        return false;
    setSelect(at, n);
    internalSetFocus(true);
    keepOffsetVisible(backward ? at + n - 1 : at + n);
    internalSetSBar();
    refresh();
    return true;
}

bool mEnhEditCtl::findInPage(std::string const& pattern, bool backward)
{
    mHTMLEngine* engine = mHTMLEngine::current;
    if (!engine || pattern.empty())
        return false;
    int x1, y1, x2, y2;
    getSelect(x1, y1, x2, y2);
    if (backward && x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0)
        x1 = y1 = x2 = y2 = INT_MAX;
    if (!engine->Find(this, x1, y1, x2, y2, pattern, backward))
        return false;
    // The found range ends after its last character; a selection point
    // names a pixel inside the character it takes, as the mouse does.
    x2 = std::max(x1, x2 - 1);
    setPoints(x1, y1, x2, y2);
    if (backward) {
        keepOffsetVisible(y2);
        keepColumnVisible(x2);
        keepOffsetVisible(y1);
        keepColumnVisible(x1);
    } else {
        keepOffsetVisible(y1);
        keepColumnVisible(x1);
        keepOffsetVisible(y2);
        keepColumnVisible(x2);
    }
    internalSetSBar();
    setDirty();
    keepFindDialogClear();
    // The drawing pass gathers the found text as the page's selected text.
    collectSelection = true;
    if (mApp::display)
        mApp::display->update();
    collectSelection = false;
    return true;
}

// The find dialog never covers what it found: it moves below the found
// text, or above it where there is no room below.
void mEnhEditCtl::keepFindDialogClear()
{
    if (!findDialog || !htmlNodes || !mApp::display)
        return;
    // The control's top left on the display.
    mPoint<short> at(0, 0);
    displayToLayer(at);
    int const x0 = -at.x + insets.left - leftColumn, y0 = -at.y + insets.top - topLine;
    // A selection point is a pixel inside a character: a line's height round
    // it holds the whole word.
    int const margin = mApp::app && mApp::app->getDefaultFont() ? mApp::app->getDefaultFont()->getHeight() : 16;
    mRect<short> const found(
        short(x0 + std::min(selStartColumn, selEndColumn)), short(y0 + std::min(selStartLine, selEndLine) - margin),
        short(std::abs(selEndColumn - selStartColumn) + 1), short(std::abs(selEndLine - selStartLine) + 2 * margin));
    mRect<short> const box = findDialog->getBounds();
    bool const apart = box.x + box.width <= found.x || found.x + found.width <= box.x ||
                       box.y + box.height <= found.y || found.y + found.height <= box.y;
    if (apart)
        return;
    mRect<short> const port = mApp::display->getPortRect();
    int y = found.y + found.height;
    if (y + box.height > port.y + port.height)
        y = found.y - box.height;
    if (y < port.y)
        return; // no room either side: the player moves it
    findDialog->setPosition(mPoint<short>(box.x, short(y)));
}

void mEnhEditCtl::startPageSearch(std::string const& wanted, bool forward)
{
    idleFindForward = forward;
    idleFindEntry = currentEntry;
    findText = wanted;
    idleFindPending = true;
    if (mApp::app)
        mApp::app->addIdleProc(this);
}

void mEnhEditCtl::stopPageSearch()
{
    if (mApp::app)
        mApp::app->removeIdle(this);
    idleFindPending = false;
}

void mEnhEditCtl::onIdle()
{
    if (!idleFindPending) {
        stopPageSearch();
        return;
    }
    std::string page;
    bool found = idleFindForward ? GetNextPageText(page, idleFindEntry) : GetPrevPageText(page, idleFindEntry);
    if (!found) {
        stopPageSearch();
        FindDone();
        return;
    }
    if (FindString(page.c_str(), findText.c_str()) < 0)
        return;
    stopPageSearch();
    std::string none;
    OpenHTMLPage(none, idleFindEntry, false);
    if (idleFindForward)
        FindNext(findText, false);
    else
        FindPrev(findText, false);
}

bool mEnhEditCtl::AllowFind() const
{
    return (attrib & eaMultiLine) && !findDialog;
}

bool mEnhEditCtl::HandleFind()
{
    if (!AllowFind())
        return true;
    std::unique_ptr<mSuitCase> archive(openBuiltinDialogs());
    findDialog = new MFindDlg(*archive, this, getTheme());
    return true;
}

void mEnhEditCtl::FindDone()
{
    std::unique_ptr<mSuitCase> archive(openBuiltinDialogs());
    new MFindDoneDlg(*archive, getTheme());
}

void mEnhEditCtl::FindClosed()
{
    if (idleFindPending)
        stopPageSearch();
    findDialog = nullptr;
}

} // namespace Qor
