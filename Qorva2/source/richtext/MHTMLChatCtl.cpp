// The chat view control: the rich edit's side of the chat view page.
#include "MHTMLChatCtl.h"

#include <algorithm>

#include "mDisplay.h"

namespace Qor::html {

MHTMLChatCtl::MHTMLChatCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                           mColorSpec tc, std::uint32_t attr, mTheme* th)
    : mEnhEditCtl2(ctlId, par, prio, r, "", tc, attr | caLayoutSuspended, th)
{
    init();
    if (!(attr & caLayoutSuspended))
        attrib &= ~caLayoutSuspended;
    setText(t);
}

MHTMLChatCtl::MHTMLChatCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                           mColorSpec tc, std::uint32_t attr, mColorSpec c, mFont* f)
    : mEnhEditCtl2(ctlId, par, prio, r, "", tc, attr | caLayoutSuspended, c, f)
{
    init();
    if (!(attr & caLayoutSuspended))
        attrib &= ~caLayoutSuspended;
    setText(t);
}

void MHTMLChatCtl::init()
{
    view.textColor = textColor;
    view.notify = [this](int code) { sendEvent(code); };
}

void MHTMLChatCtl::setText(char const* t)
{
    // The page first: the theme's layout below asks it for the lines.
    view.setText(t);
    mEnhEditCtl::setText(t);
}

int MHTMLChatCtl::insertText(char const* t, int pos, int count, mColorSpec const* fg, mColorSpec const* bg, bool notify)
{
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
        at = std::max(upto, at + 1);
    }
    std::string page = "<html><body>" + body + "</body></html>";
    MHTMLChatView::ReplaceLineEndings(page);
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

void MHTMLChatCtl::pageChanged()
{
    text = view.source();
    if (!lineStarts)
        lineStarts = new std::vector<int>;
    *lineStarts = {view.pageHeight(), view.pageWidth()};
    auto* found = new std::vector<HTMLLinkRec*>(view.links());
    internalSetLinks(found);
    leftColumn = 0;
    topLine = std::max(0, view.pageHeight() - visibleLines);
    selStartColumn = selStartLine = selEndColumn = selEndLine = 0;
    internalSetSBar();
    setDirty();
}

void MHTMLChatCtl::CalculateHTML(int width, mRect<short>& rect, std::vector<int>* lines)
{
    view.textColor = textColor;
    view.CalculateHTML(width, rect.width);
    internalSetLinks(new std::vector<HTMLLinkRec*>(view.links()));
    if (lines) {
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
    view.selection = nullptr;
    if (sel.collect)
        SetSelectedHTMLText(view.selectedText);
}

} // namespace Qor::html
