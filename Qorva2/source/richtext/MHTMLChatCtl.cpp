// The chat view control: the rich edit's side of the chat view page.
#include "MHTMLChatCtl.h"

#include <algorithm>

#include "mApp.h"
#include "mBitmap.h"
#include "mDisplay.h"
#include "mFont.h"
#include "mSlider.h"

namespace Qor::html {

// The base is built with empty text and layout suspended, because during its construction this
// class's overrides and the view are not yet in place. Once init has run, the suspension is lifted
// unless the caller asked for it, and only then is the real text set.
MHTMLChatCtl::MHTMLChatCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                           mColorSpec tc, std::uint32_t attr, mTheme* th)
    : mEnhEditCtl2(ctlId, par, prio, r, "", tc, attr | caLayoutSuspended, th)
{
    init();
    if (!(attr & caLayoutSuspended))
        attrib &= ~caLayoutSuspended;
    setText(t);
}

// Same order of steps as the other constructor, with a colour and font in place of the theme.
MHTMLChatCtl::MHTMLChatCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                           mColorSpec tc, std::uint32_t attr, mColorSpec c, mFont* f)
    : mEnhEditCtl2(ctlId, par, prio, r, "", tc, attr | caLayoutSuspended, c, f)
{
    init();
    if (!(attr & caLayoutSuspended))
        attrib &= ~caLayoutSuspended;
    setText(t);
}

void MHTMLChatCtl::colourScrollBar()
{
    // A grey whose thumb (drawn in it) stands out from its track (drawn half
    // way to white), whatever the view's own colour: a black view made a
    // black thumb beside black arrows, read as track.
    if (mScrollBar* bar = getVScrollBar(); bar && bar->getColor() != mColorSpec(kScrollBarColour))
        bar->setColor(mColorSpec(kScrollBarColour));
}

void MHTMLChatCtl::setAttrib(std::uint32_t bits)
{
    mEnhEditCtl2::setAttrib(bits);
    colourScrollBar(); // the bar comes with the multi-line attribute
}

void MHTMLChatCtl::init()
{
    colourScrollBar();
    view.textColor = textColor;
    // The view has no event path of its own; its codes go out as events of this control.
    view.notify = [this](int code) { sendEvent(code); };
}

void MHTMLChatCtl::setText(char const* t)
{
    // Must come before the text changes, while topLine still belongs to the old page.
    noteReader();
    int const readerTop = topLine;
    // The page first: the theme's layout below asks it for the lines.
    view.setText(t);
    // The base may move topLine, so a reader who had scrolled up is put back afterwards.
    mEnhEditCtl::setText(t);
    if (!following)
        topLine = readerTop;
    // Holds noteReader's answer until pageChanged has settled topLine against the new page; asking
    // again before then would compare positions from two different pages.
    readerKept = true;
}

int MHTMLChatCtl::insertText(char const* t, int pos, int count, mColorSpec const* fg, mColorSpec const* bg, bool notify)
{
    // Plain text takes the base's path. With HTML, pos and count are not used: the view gets only
    // the text, colours and notify flag.
    if (!htmlNodes)
        return mEnhEditCtl::insertText(t, pos, count, fg, bg, notify);
    // The view sends event 1 itself once the HTML is in.
    int n = view.insertText(t, fg, bg, notify);
    pageChanged();
    return n;
}

bool MHTMLChatCtl::AppendImage(char const* name)
{
    ConvertToHTML();
    return AppendImageToHTML(name);
}

bool MHTMLChatCtl::AppendImageToHTML(char const* name)
{
    // Plain text is refused here; AppendImage converts it first. The control is refreshed only if
    // the view took the image.
    if (!htmlNodes || !view.AppendImageToHTML(name))
        return false;
    pageChanged();
    return true;
}

void MHTMLChatCtl::UpdateHTML(bool enable)
{
    view.UpdateHTML(enable);
    if (enable && htmlNodes)
        pageChanged();
}

// Rebuilds the plain text as a page, one run of equal colour at a time: with colour starting at 3,
// "hi you" becomes "hi " as it is and "you" inside a font tag. Does nothing if the control already
// holds HTML.
bool MHTMLChatCtl::ConvertToHTML()
{
    if (htmlNodes)
        return true;
    std::string body;
    int at = 0, len = textLength();
    while (at < len) {
        int upto = std::min(GetNextColorPosition(at), len);
        mColorSpec* fg = nullptr;
        mColorSpec* bg = nullptr;
        GetColor(at, &fg, &bg);
        std::string piece = text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(upto - at));
        if (fg || bg) {
            std::string html;
            bool opened = MHTMLChatView::AddFontColor(html, fg, bg, textColor);
            body += html + piece + (opened ? "</font>" : "");
        } else {
            body += piece;
        }
        // Moves on by at least one character, so the loop ends even if the next colour position is
        // not past this one.
        at = std::max(upto, at + 1);
    }
    std::string page = "<html><body>" + body + "</body></html>";
    MHTMLChatView::ReplaceLineEndings(page);
    // Only the bits not yet set are passed: a control that is already multi-line gets just
    // eaReadOnly. This comes before setText so that the page is laid out with both in force.
    std::uint32_t missing = (eaMultiLine | eaReadOnly) & ~attrib;
    if (missing)
        setAttrib(missing);
    setText(page.c_str());
    return true;
}

void MHTMLChatCtl::SetHTMLImage(char const* name, mBitmap* bm)
{
    view.SetHTMLImage(name, bm);
    pageChanged();
}

void MHTMLChatCtl::OpenHTMLPage(std::string& target, int entry, bool)
{
    if (entry == -1)
        view.OpenLink(target, entry);
}

// In HTML the lines are pixel rows: a page of 900 rows in a view of 300 gives 600, and a page
// shorter than the view gives 0.
int MHTMLChatCtl::newestTop() const
{
    return std::max(0, view.pageHeight() - visibleLines);
}

void MHTMLChatCtl::noteReader()
{
    if (readerKept)
        return;
    // Compared with the newest top of the last page change, because the view may already hold the
    // new lines. If that was 600 and the page now ends at 660, a reader at 600 still follows; one
    // at 550 does not.
    following = topLine >= lastNewestTop;
    if (following)
        newBelow = false;
}

bool MHTMLChatCtl::followsNewLines()
{
    noteReader();
    return following;
}

void MHTMLChatCtl::goToNewest()
{
    // Both are set together, so the next noteReader finds the reader at the end.
    topLine = lastNewestTop = newestTop();
    following = true;
    newBelow = false;
    internalSetSBar();
    setDirty();
}

// Brings the control's text, extent, links and scroll position into line with the view after its
// page has changed. noteReader has to run first, since the code below overwrites the topLine and
// lastNewestTop it compares.
void MHTMLChatCtl::pageChanged()
{
    noteReader();
    readerKept = false;
    text = view.source();
    if (!lineStarts)
        lineStarts = new std::vector<int>;
    *lineStarts = {view.pageHeight(), view.pageWidth()};
    // Copies the pointers, not the records. The view rebuilds its list at each layout, so the
    // control's copy has to be renewed as well.
    auto* found = new std::vector<HTMLLinkRec*>(view.links());
    internalSetLinks(found);
    leftColumn = 0;
    int const newest = newestTop();
    if (following) {
        topLine = newest;
    } else {
        // A reader at 400 stays there when the newest top goes to 660, and newBelow turns on. If
        // the page shrank to a newest top of 300, topLine drops to 300 and newBelow goes off.
        topLine = std::min(topLine, newest);
        newBelow = newest > topLine;
    }
    lastNewestTop = newest;
    // The old selection's positions refer to the page before the change.
    selStartColumn = selStartLine = selEndColumn = selEndLine = 0;
    internalSetSBar();
    setDirty();
}

bool MHTMLChatCtl::handleMouse(mMouseEvent const& e)
{
    // While the sign is up, a press on the bottom strip it covers jumps to the newest lines and
    // goes no further; other events reach the base.
    if (newBelow && e.type == mMouseEvent::meLeftDown && !IsOffControl(e)) {
        mPoint<short> p = e.position;
        mRect<short> area;
        GetClientMouse(p, area);
        if (p.y >= area.height - kSignHeight) {
            goToNewest();
            return true;
        }
    }
    return mEnhEditCtl2::handleMouse(e);
}

void MHTMLChatCtl::drawNewLinesSign(mBitmap& target, mRect<short> const& rect)
{
    int const h = std::min<int>(kSignHeight, rect.height);
    mRect<short> const band(rect.x, static_cast<short>(rect.y + rect.height - h), rect.width, static_cast<short>(h));
    target.fill(mColorSpec(kSignColour), band);
    // Without a font the band stays blank; returning here is harmless because the target's state
    // has not been changed yet.
    mFont* f = mApp::app ? mApp::app->getDefaultFont() : nullptr;
    if (!f)
        return;
    mFont* oldFont = target.getFont();
    // Keeps the old font alive while another is set on the target; released once it is back in
    // place.
    if (oldFont)
        oldFont->addRef();
    mColorSpec const oldText = target.getTextColor(), oldBack = target.getBackColor();
    target.setFont(f);
    target.setTextColor(mColorSpec(kSignTextColour));
    target.setBackColor(mColorSpec(0));
    target.pushClip(band);
    target.setPenPos(mPoint<short>(static_cast<short>(band.x + 6),
                                   static_cast<short>(band.y + std::max(0, (h - f->getHeight()) / 2))));
    target.textOut(kNewLinesText, 0);
    target.popClip();
    target.setFont(oldFont);
    if (oldFont)
        oldFont->release();
    target.setTextColor(oldText);
    target.setBackColor(oldBack);
}

void MHTMLChatCtl::CalculateHTML(int width, mRect<short>& rect, std::vector<int>* lines)
{
    view.textColor = textColor;
    view.CalculateHTML(width, rect.width);
    internalSetLinks(new std::vector<HTMLLinkRec*>(view.links()));
    if (lines) {
        // Each insert goes to the front, so the result starts with height, then width, the order
        // pageChanged uses for lineStarts.
        lines->insert(lines->begin(), view.pageWidth());
        lines->insert(lines->begin(), view.pageHeight());
    }
}

void MHTMLChatCtl::RenderHTML(mBitmap& target, mRect<short>& rect)
{
    MHTMLSelection sel;
    getSelect(sel.x1, sel.y1, sel.x2, sel.y2);
    sel.collect = collectSelection;
    view.selection = &sel;
    view.leftColumn = leftColumn;
    view.topLine = topLine;
    view.RenderHTML(target, rect);
    // sel lives on this stack frame, so the view must not keep the pointer after the call.
    view.selection = nullptr;
    if (sel.collect)
        SetSelectedHTMLText(view.selectedText);
    // Picks up scrolling since the last change: a reader who has reached the end clears newBelow
    // before the sign would be drawn. The sign comes last, to lie over the page.
    noteReader();
    if (newBelow)
        drawNewLinesSign(target, rect);
}

} // namespace Qor::html
