// A rich edit as a viewer of the pages in a .SUI archive: opening a page by
// its target, the back and forward history, the page text the search across
// pages reads, anchors, and the links under the mouse.
#include <algorithm>
#include <cstring>
#include <memory>

#include "mBuiltinDlgs.h"
#include "mEnhEditCtl.h"
#include "mError.h"
#include "mFile.h"
#include "mLaunch.h"
#include "mSlider.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

// The page source of an entry: the payload after its length word.
bool loadPage(mSuitCase* archive, int entry, std::string& page)
{
    if (!archive || !archive->validIndex(entry))
        return false;
    std::unique_ptr<mIMemFile> blob;
    try {
        blob.reset(archive->loadBlob(entry, false));
    } catch (mError const&) {
        return false;
    }
    // The blob must hold more than the four bytes skipped below. A blob of five bytes whose last
    // is NUL still succeeds, with an empty page.
    if (!blob || blob->getLength() <= 4)
        return false;
    page.assign(reinterpret_cast<char const*>(blob->getData()) + 4, blob->getLength() - 4);
    // Made zero-terminated: the text stops at the first NUL.
    page.resize(std::strlen(page.c_str()));
    return true;
}

// Frees the pages later than the given one, which itself stays in the list. The link is cut first,
// so the list never points at a freed page.
void dropAfter(MHTMLPages* page)
{
    if (!page)
        return;
    MHTMLPages* p = page->later;
    page->later = nullptr;
    while (p) {
        MHTMLPages* next = p->later;
        delete p;
        p = next;
    }
}

} // namespace

// The current page may stand in the middle of the history, so the walk goes back to the earliest
// page and then frees forward from there.
void mEnhEditCtl::deleteHistory()
{
    MHTMLPages* p = currentPage;
    while (p && p->earlier)
        p = p->earlier;
    while (p) {
        MHTMLPages* later = p->later;
        delete p;
        p = later;
    }
    currentPage = nullptr;
}

// The target is cut in place: the search part after '?' is erased from the caller's string. With
// "a.sui#top?word" the search is "word", the file "a.sui" and the anchor "top". The '?' is split
// off first, so a '#' behind it belongs to the search.
void mEnhEditCtl::OpenHTMLPage(std::string& target, int entry, bool navigate)
{
    if (entry < 0) {
        // No page of the archive: only a web address safe to hand over.
        if (isRemoteSafeURL(target.c_str()))
            launchRemoteURL(target.c_str());
        return;
    }
    if (navigate)
        dropAfter(currentPage);
    std::string search;
    if (std::size_t q = target.find('?'); q != std::string::npos) {
        search = target.substr(q + 1);
        target.erase(q);
    }
    std::size_t hash = target.find('#');
    std::string file = target.substr(0, hash);
    std::string anchor = hash == std::string::npos ? std::string() : target.substr(hash + 1);
    // A target without a file part, such as "#top", stays in the archive that is already open. If
    // a named archive can't be opened, no archive is left open and the text on show stays.
    if (!file.empty()) {
        delete pageArchive;
        pageArchive = nullptr;
        try {
            pageArchive = new mSuitCase(file.c_str());
        } catch (mError const&) {
            pageArchive = nullptr;
        }
    }
    if (!pageArchive)
        return;
    if (recordHistory) {
        dropAfter(currentPage);
        auto* page = new MHTMLPages;
        page->target = target;
        page->entry = entry;
        if (currentPage) {
            // The scroll position has to be stored before setText replaces the page, since GoBack
            // restores it from here.
            currentPage->savedTopLine = topLine;
            currentPage->later = page;
            page->earlier = currentPage;
        }
        currentPage = page;
    }
    std::uint32_t missing = (eaMultiLine | eaReadOnly) & ~attrib;
    if (missing)
        setAttrib(missing);
    std::string page;
    if (!loadPage(pageArchive, entry, page))
        return;
    currentEntry = entry;
    openingPage = true;
    setText(page.c_str());
    openingPage = false;
    // A search takes precedence over the anchor. History moves pass navigate as false and so skip
    // the anchor, because showHistoryPage sets the scroll position itself.
    if (!search.empty())
        FindNext(search, false);
    else if (navigate)
        FindHTMLID(anchor);
    internalSetSBar();
    sendEvent(evPageOpened);
}

void mEnhEditCtl::GoBack()
{
    if (currentPage && currentPage->earlier)
        showHistoryPage(currentPage->earlier);
}

void mEnhEditCtl::GoForward()
{
    if (currentPage && currentPage->later)
        showHistoryPage(currentPage->later);
}

// Needs a current page, which both callers check. With recordHistory off and navigate false,
// OpenHTMLPage neither adds a page nor trims the later ones, so both directions survive the move.
void mEnhEditCtl::showHistoryPage(MHTMLPages* page)
{
    currentPage->savedTopLine = topLine;
    currentPage = page;
    recordHistory = false;
    std::string target = page->target;
    OpenHTMLPage(target, page->entry, false);
    int count = internalGetNumLines();
    // Clamped against the line count of the page just opened: with 100 lines, 30 of them visible,
    // a saved 90 becomes 70. A page that fits starts at 0.
    topLine = count > visibleLines ? std::min(page->savedTopLine, count - visibleLines) : 0;
    if (vScrollBar)
        vScrollBar->setValue(topLine);
    internalSetSBar();
    setDirty();
    recordHistory = true;
}

bool mEnhEditCtl::GetPageText(std::string& out, int entry)
{
    if (!pageArchive || !pageArchive->validIndex(entry) || pageArchive->getType(entry) != tocEntry::html)
        return false;
    std::string page;
    if (!loadPage(pageArchive, entry, page) || !mHTMLEngine::current)
        return false;
    return mHTMLEngine::current->PageText(page.data(), page.size(), out);
}

// Steps before it reads, so an entry of -1 starts the search at the first page. Entries that give
// no page text are skipped, and on failure entry has run up to the entry count.
bool mEnhEditCtl::GetNextPageText(std::string& out, int& entry)
{
    if (!pageArchive)
        return false;
    while (++entry < pageArchive->getCount())
        if (GetPageText(out, entry))
            return true;
    return false;
}

bool mEnhEditCtl::GetPrevPageText(std::string& out, int& entry)
{
    if (!pageArchive)
        return false;
    while (--entry >= 0)
        if (GetPageText(out, entry))
            return true;
    return false;
}

void mEnhEditCtl::FindHTMLID(std::string const& name)
{
    if (!htmlNodes || name.empty() || !mHTMLEngine::current)
        return;
    int y = mHTMLEngine::current->FindID(this, name.c_str());
    int height = internalGetNumLines();
    if (y <= 0 || visibleLines >= height)
        return;
    topLine = std::min(y, height - visibleLines);
    internalSetSBar();
    setDirty();
}

HTMLLinkRec* mEnhEditCtl::IsOverLink(mPoint<short> p)
{
    if (!htmlNodes || !links)
        return nullptr;
    mRect<short> area;
    GetClientMouse(p, area);
    // Link areas are in page coordinates, so the scroll offsets are added to the mouse position.
    // Right and bottom edges are exclusive, so of two links that touch just one matches.
    int x = p.x + leftColumn, y = p.y + topLine;
    for (HTMLLinkRec* l : *links)
        if (l && x >= l->area.x && x < l->area.x + l->area.width && y >= l->area.y && y < l->area.y + l->area.height)
            return l;
    return nullptr;
}

void mEnhEditCtl::FollowLink(HTMLLinkRec const& link)
{
    // Copied because OpenHTMLPage cuts the search part off the string it is given.
    std::string target = link.target;
    if (link.entry >= 0) {
        std::string file = target.substr(0, target.find_first_of("#?"));
        // Pages name archives only as plain names, and only pages that
        // themselves came from an archive may.
        if (!file.empty() && (!textFromArchive || !mFSEntry::isPlainName(file.c_str(), file.size())))
            return;
    }
    OpenHTMLPage(target, link.entry, true);
}

void mEnhEditCtl::DisposeHTML()
{
    SetHTML(nullptr);
    if (lineStarts)
        lineStarts->clear();
}

void mEnhEditCtl::DisposeHTMLText()
{
    delete selectedHTMLText;
    selectedHTMLText = nullptr;
}

} // namespace Qor
