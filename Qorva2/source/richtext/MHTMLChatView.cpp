// The chat view's page: appends as HTML, hold and release, the layout
// continued from the last line, the growing page bitmap and callbacks.
#include "MHTMLChatView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "MHTMLList.h"
#include "MHTMLParse.h"
#include "mBitmap.h"

namespace Qor::html {

MHTMLChatView::MHTMLChatView() = default;

// Drops the view's reference to the page bitmap and frees the parsed tree. The registered
// callbacks are not released here, so they stay the business of whoever added them.
MHTMLChatView::~MHTMLChatView()
{
    if (page)
        page->release();
    htmlDeleteNodes(nodes);
}

// ---- helpers ----------------------------------------------------------------------

std::size_t MHTMLChatView::FindBody(std::string const& text)
{
    // The text length is the answer when there is no closing body tag, so an insert at the
    // returned position becomes a plain append. The loop does not stop at a match, so the last tag
    // wins. The letters are compared in lower case, and at least one character must follow
    // "</body".
    std::size_t found = text.size();
    for (std::size_t i = 0; i + 7 <= text.size(); ++i) {
        if (text[i] != '<' || text[i + 1] != '/')
            continue;
        bool body = true;
        for (int k = 0; k < 4; ++k)
            body = body &&
                   std::tolower(static_cast<unsigned char>(text[i + 2 + static_cast<std::size_t>(k)])) == "body"[k];
        if (body)
            found = i;
    }
    return found;
}

// A CR LF pair counts as one break, while a lone CR or LF gives one of its own: "a\r\nb\n" becomes
// "a<br>b<br>".
void MHTMLChatView::ReplaceLineEndings(std::string& html)
{
    std::string out;
    out.reserve(html.size());
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (html[i] == '\r') {
            if (i + 1 < html.size() && html[i + 1] == '\n')
                ++i;
            out += "<br>";
        } else if (html[i] == '\n') {
            out += "<br>";
        } else {
            out += html[i];
        }
    }
    html.swap(out);
}

// Writes an opening font tag only for colours that make a difference: a foreground unlike the
// default text colour, or a background whose value is not 0. The result tells insertText whether
// it has a tag to close.
bool MHTMLChatView::AddFontColor(std::string& html, mColorSpec const* fg, mColorSpec const* bg, mColorSpec textColour)
{
    bool useFg = fg && fg->value != textColour.value;
    bool useBg = bg && bg->value != 0;
    if (!useFg && !useBg)
        return false;
    char hex[8];
    html += "<font ";
    if (useFg) {
        // The mask keeps the value to six hex digits, which with the terminator fit the eight-byte
        // buffer.
        std::snprintf(hex, sizeof hex, "%06x", static_cast<unsigned>(fg->value & 0xFFFFFFu));
        html += "color=#";
        html += hex;
    }
    if (useBg) {
        if (useFg)
            html += " ";
        std::snprintf(hex, sizeof hex, "%06x", static_cast<unsigned>(bg->value & 0xFFFFFFu));
        html += "background-color=#";
        html += hex;
    }
    html += ">";
    return true;
}

// ---- text -------------------------------------------------------------------------

void MHTMLChatView::setText(const char* text)
{
    pageSource = text ? text : "";
    // The saved line start points into the tree that is about to be deleted, so it has to be
    // cleared before the nodes go.
    if (continueState)
        continueState->lineStart = nullptr;
    linkList.clear();
    htmlDeleteNodes(nodes);
    roots.clear();
    MHTMLParse parser;
    if (!parser.Parse(pageSource.c_str(), &nodes, true))
        nodes.clear();
    if (page)
        page->release();
    // With no page bitmap, InsertHTML takes its whole-page route until there is one again.
    page = nullptr;
    if (haveLayout)
        CalculateHTML(layoutWidth, layoutArea);
}

// Appends text in the given colours, or queues it while updates are held. The returned count is
// the length of the caller's text, not of the longer HTML made from it, and null text counts as 0.
int MHTMLChatView::insertText(const char* text, mColorSpec const* fg, mColorSpec const* bg, bool notifyChange)
{
    std::string html;
    bool opened = AddFontColor(html, fg, bg, textColor);
    html += text ? text : "";
    if (opened)
        html += "</font>";
    ReplaceLineEndings(html);
    if (updatesEnabled) {
        InsertHTML(html);
        if (notifyChange && notify)
            notify(1);
    } else {
        queuedHTML += html;
        htmlPending = true;
        // Requests made during a hold merge into one flag, so UpdateHTML sends a single
        // notification however many appends asked for one.
        notifyPending = notifyPending || notifyChange;
    }
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

bool MHTMLChatView::AppendImageToHTML(const char* name)
{
    if (!isHTML())
        return false;
    std::string html = std::string("<img valign=\"bottom\" src=\"") + (name ? name : "") + "\">";
    if (updatesEnabled) {
        InsertHTML(html);
    } else {
        queuedHTML += html;
        htmlPending = true;
    }
    return true;
}

// Ends a hold by inserting the queued HTML in one go and then notifying, or starts one. Starting a
// hold while another is on discards what had been queued, along with its pending notification.
void MHTMLChatView::UpdateHTML(bool enable)
{
    updatesEnabled = enable;
    std::string queued;
    // Queue and flags are emptied before InsertHTML and notify run, so a handler that appends
    // again does not meet the old contents.
    queued.swap(queuedHTML);
    bool pending = htmlPending, wanted = notifyPending;
    htmlPending = notifyPending = false;
    if (!enable)
        return; // a new hold starts from nothing
    if (pending)
        InsertHTML(queued);
    if (wanted && notify)
        notify(1);
}

// Switching on twice keeps the state already saved. Switching off frees it, and from then on
// InsertHTML rebuilds the whole page.
void MHTMLChatView::EnableHTMLContinue(bool on)
{
    if (on && !continueState)
        continueState = std::make_unique<MHTMLDrawState>(0);
    else if (!on)
        continueState.reset();
}

// Finds the node in front of which appended nodes go: the last body end in the tree or, failing
// that, the deepest last node. Only an empty tree gives null.
MHTMLNode* MHTMLChatView::FindBodyNode()
{
    MHTMLNode* found = nullptr;
    for (MHTMLNode* n : nodes)
        if (MHTMLNode* e = n->FindStyleEnd("body"))
            found = e;
    if (found || nodes.empty())
        return found;
    MHTMLNode* n = nodes.back();
    while (n->lastChild)
        n = n->lastChild;
    return n;
}

// Adds HTML at the end of the body by one of two routes. With a page bitmap, a layout and a saved
// draw state, only the new piece is parsed and the layout goes on from the saved line. Otherwise
// the piece is spliced into the source and setText parses everything again.
void MHTMLChatView::InsertHTML(std::string const& html)
{
    htmlPending = false;
    leftColumn = topLine = 0;
    if (selection)
        *selection = MHTMLSelection();
    MHTMLNode* before = page && haveLayout ? FindBodyNode() : nullptr;
    if (!before || !continueState) {
        // Before the first drawing after a full layout: the whole page again.
        std::string src = pageSource;
        src.insert(FindBody(src), html);
        setText(src.c_str());
        return;
    }
    std::list<MHTMLNode*> added;
    MHTMLParse parser;
    // Parsed before tree or source is touched, so a failure has nothing to undo.
    if (!parser.Parse(html.c_str(), &added, false))
        return; // dropped: the page and its source stay as they were
    // Inserting in front of the same node each time keeps the order: A then B gives A, B, before.
    // The tree holds the nodes from here on; the list only tells ContinueHTMLCalculate what is
    // new.
    for (MHTMLNode* n : added) {
        if (before->parent) {
            before->parent->InsertBefore(n, before);
        } else {
            nodes.insert(std::find(nodes.begin(), nodes.end(), before), n);
        }
    }
    // The source must follow the tree, because a later whole-page rebuild starts from this string.
    pageSource.insert(FindBody(pageSource), html);
    ContinueHTMLCalculate(added);
}

// ---- callbacks ---------------------------------------------------------------------

bool MHTMLChatView::AddHTMLCallback(MHTMLCallback* cb)
{
    if (!cb || std::find(callbacks.begin(), callbacks.end(), cb) != callbacks.end())
        return false;
    // Added at the front, so the newest callback is asked first by OpenLink and loadImage.
    callbacks.push_front(cb);
    return true;
}

bool MHTMLChatView::RemoveHTMLCallback(MHTMLCallback* cb)
{
    auto it = std::find(callbacks.begin(), callbacks.end(), cb);
    if (it == callbacks.end())
        return false;
    callbacks.erase(it);
    return true;
}

bool MHTMLChatView::OpenLink(std::string const& target, int entry)
{
    if (entry != -1)
        return false; // another player's text never names archive pages for us
    for (MHTMLCallback* cb : callbacks)
        if (cb->OpenLink(target.c_str()))
            return true;
    return false;
}

mBitmap* MHTMLChatView::loadImage(const char* name, int& w, int& h)
{
    w = h = -1;
    for (MHTMLCallback* cb : callbacks) {
        mBitmap* bm = nullptr;
        // The first callback to return true settles the matter, even if it left the bitmap null;
        // later ones are not asked.
        if (cb->LoadHTMLImage(name, bm, w, h))
            return bm;
    }
    return nullptr;
}

// Gives the bitmap to the images of that name throughout the tree, then lays the page out once at
// the end rather than once per image.
void MHTMLChatView::SetHTMLImage(const char* name, mBitmap* bm)
{
    bool any = false;
    for (MHTMLNode* root : nodes)
        for (MHTMLNode* n = root->Find("img", name); n; n = n->FindNext("img", name)) {
            static_cast<MHTMLImgNode*>(n)->SetImage(bm);
            any = true;
        }
    if (any && haveLayout)
        CalculateHTML(layoutWidth, layoutArea);
}

} // namespace Qor::html
