#include "chatQueue.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>

#include "mBitmap.h"
#include "mEnhEditCtl.h"
#include "smileys.h"

namespace lobbyClientNS {

namespace {

bool startsCI(char const* at, char const* prefix)
{
    return ::strncasecmp(at, prefix, std::strlen(prefix)) == 0;
}

// Tags that never reach the view, up to and including their '>'.
bool isPageTag(char const* at)
{
    return startsCI(at, "<html") || startsCI(at, "<body") || startsCI(at, "</html") || startsCI(at, "</body");
}

// Length of the rest up to and including the next '>', or the whole rest.
std::size_t toTagEnd(char const* at)
{
    char const* end = std::strchr(at, '>');
    return end ? std::size_t(end - at) + 1 : std::strlen(at);
}

struct openTags {
    int b = 0, i = 0, font = 0, a = 0;
};

// A simple opening or closing tag: copied when it may be; its length, or 0
// when it is not one of them (or a close with nothing open).
std::size_t simpleTag(char const* at, openTags& open, std::string& out)
{
    struct kind {
        char const* text;
        int openTags::*count;
        bool closes;
    };
    static constexpr kind kinds[] = {{"<b>", &openTags::b, false},       {"<i>", &openTags::i, false},
                                     {"</b>", &openTags::b, true},       {"</i>", &openTags::i, true},
                                     {"</font>", &openTags::font, true}, {"</a>", &openTags::a, true}};
    for (kind const& k : kinds) {
        if (!startsCI(at, k.text))
            continue;
        int& count = open.*k.count;
        if (k.closes && count == 0)
            return 0;
        count += k.closes ? -1 : 1;
        std::size_t const n = std::strlen(k.text);
        out.append(at, n);
        return n;
    }
    return 0;
}

// A font or link tag with its attributes, copied whole to its '>'. The name
// must end there ("<fonts>" is not a font tag), and a tag cut short by a
// '<' or the end of the text, or with a quote left open, is not copied: each
// would leave the page parser a tag it does not know.
std::size_t attributeTag(char const* at, openTags& open, std::string& out)
{
    int openTags::*count = nullptr;
    std::size_t name = 0;
    if (startsCI(at, "<font")) {
        count = &openTags::font;
        name = 5;
    } else if (startsCI(at, "<a href")) {
        count = &openTags::a;
        name = 7;
    } else {
        return 0;
    }
    char const after = at[name];
    if (count == &openTags::font && after != '>' && after != ' ' && after != '\t')
        return 0;
    int doubleQuotes = 0, singleQuotes = 0;
    for (std::size_t k = 1; at[k] && k < kMaxChatTag; ++k) {
        if (at[k] == '<')
            return 0;
        doubleQuotes += at[k] == '"';
        singleQuotes += at[k] == '\'';
        if (at[k] == '>') {
            if (doubleQuotes % 2 || singleQuotes % 2)
                return 0;
            out.append(at, k + 1);
            ++(open.*count);
            return k + 1;
        }
    }
    return 0;
}

void closeAll(openTags const& open, std::string& out)
{
    for (int k = 0; k < open.b; ++k)
        out += "</b>";
    for (int k = 0; k < open.i; ++k)
        out += "</i>";
    for (int k = 0; k < open.font; ++k)
        out += "</font>";
    for (int k = 0; k < open.a; ++k)
        out += "</a>";
}

void insert(Qor::html::MHTMLChatCtl* view, char const* text)
{
    view->insertText(text, -1, 0, nullptr, nullptr, true);
}

} // namespace

void fixChat(std::string& out, char const* in, std::size_t maxText)
{
    out.clear();
    if (!in)
        return;
    openTags open;
    std::size_t text = 0, tags = 0;
    for (std::size_t i = 0; in[i] && text < maxText && tags <= maxText;) {
        char const* at = in + i;
        std::size_t const before = out.size();
        if (*at == '<') {
            if (isPageTag(at)) {
                i += toTagEnd(at);
            } else if (std::size_t n = simpleTag(at, open, out)) {
                i += n;
                tags += out.size() - before;
            } else if (std::size_t m = attributeTag(at, open, out)) {
                i += m;
                tags += out.size() - before;
            } else {
                out += "&lt;";
                ++i;
                ++text;
            }
        } else if (*at == '>') {
            if (at[1] == ':' && (at[2] == 'o' || at[2] == 'O')) {
                out += ">:o";
                i += 3;
                text += 3;
            } else {
                out += "&gt;";
                ++i;
                ++text;
            }
        } else {
            out += *at;
            ++i;
            ++text;
        }
    }
    closeAll(open, out);
}

void stripHTML(std::string& out, char const* in)
{
    out.clear();
    if (!in)
        return;
    static constexpr char const* dropped[] = {"<b>", "<i>", "</b>", "</i>", "<font", "</font", "<a href", "</a"};
    for (std::size_t i = 0; in[i];) {
        char const* at = in + i;
        bool drop = *at == '<' && isPageTag(at);
        for (char const* tag : dropped)
            drop = drop || startsCI(at, tag);
        if (drop) {
            i += toTagEnd(at);
        } else {
            out += *at;
            ++i;
        }
    }
}

void insertMessage(Qor::html::MHTMLChatCtl* view, char const* text)
{
    std::string const html = smileyHTML(text, false);
    if (!html.empty())
        insert(view, html.c_str());
}

cChatQueueItem::cChatQueueItem(char const* n, char const* t, bool red, unsigned long c)
    : name(n ? n : ""), text(t ? t : ""), redName(red), color(c)
{
}

cChatQueueItem::~cChatQueueItem()
{
    // Iteratively, so that a long chain does not nest destructors.
    cChatQueueItem* p = next;
    next = nullptr;
    while (p) {
        cChatQueueItem* after = p->next;
        p->next = nullptr;
        delete p;
        p = after;
    }
}

void cChatQueueItem::append(cChatQueueItem* item)
{
    cChatQueueItem* last = this;
    while (last->next)
        last = last->next;
    last->next = item;
}

cChatQueue::cChatQueue(smileyPictures& shown, Qor::html::MHTMLChatCtl* v, int max, cChatQueueLinkHandler* handler)
    : pictures(shown), maxItems(max), view(v), linkHandler(handler)
{
    loadSmileys(pictures);
    view->setAttrib(Qor::mEnhEditCtl::eaReadOnly | Qor::mEnhEditCtl::eaMultiLine);
    view->setText(kEmptyChatPage);
    view->AddHTMLCallback(this);
}

cChatQueue::~cChatQueue()
{
    view->RemoveHTMLCallback(this);
    delete firstItem;
    freeSmileys(pictures);
}

bool cChatQueue::appendChat(char const* name, char const* text, bool redName, unsigned long color)
{
    // Every line ends with the queue's own line end: the line ends a text
    // brings at either end (the lobby's refusals end with one) would stand
    // as empty lines around it, and a notice with nothing to say is none.
    std::string_view body = text ? text : "";
    while (!body.empty() && (body.front() == '\r' || body.front() == '\n'))
        body.remove_prefix(1);
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n'))
        body.remove_suffix(1);
    if (body.empty() && (!name || !*name))
        return true;
    std::string clean;
    fixChat(clean, std::string(body).c_str());
    auto* item = new cChatQueueItem(name, clean.c_str(), redName, color);
    if (firstItem) {
        firstItem->append(item);
        if (++itemCount > maxItems) {
            cChatQueueItem* oldest = firstItem;
            firstItem = oldest->next;
            oldest->next = nullptr;
            delete oldest;
            --itemCount;
        }
    } else {
        firstItem = item;
        itemCount = 1;
    }
    updateEditCtl(item);
    return true;
}

void cChatQueue::clearMessages()
{
    delete firstItem;
    firstItem = nullptr;
    view->setText(kEmptyChatPage);
}

void cChatQueue::updateEditCtl(cChatQueueItem* item)
{
    view->UpdateHTML(false);
    bool rebuild = false;
    // A reader scrolled up to older lines keeps them where they are: the
    // page is rebuilt once he is back at the newest line.
    if (itemCount >= maxItems && ++appendsSinceRebuild >= maxItems / 2 && view->followsNewLines()) {
        appendsSinceRebuild = 0;
        rebuild = true;
    }
    if (rebuild) {
        view->setText(kEmptyChatPage);
        for (cChatQueueItem const* p = firstItem; p; p = p->next)
            render(*p, "<resetText>");
    } else if (item) {
        render(*item, "<resettext>");
    }
    view->UpdateHTML(true);
}

void cChatQueue::render(cChatQueueItem const& item, char const* endMarker)
{
    char colour[8] = "";
    if (item.color)
        std::snprintf(colour, sizeof colour, "%06lX", item.color & 0xFFFFFFul);
    if (!item.name.empty()) {
        std::string header = item.redName ? "<FONT COLOR=\"#FF0000\">"
                                          : std::string("<FONT COLOR=\"#") + (item.color ? colour : "0000FF") + "\">";
        header += chatNameText(item.name) + ": </FONT>";
        insert(view, header.c_str());
    }
    std::string body = item.color ? std::string("<FONT COLOR=\"#") + colour + "\">" + item.text + "</FONT>" : item.text;
    body += endMarker;
    insertMessage(view, body.c_str());
    insert(view, "\n");
}

bool cChatQueue::LoadHTMLImage(char const* name, Qor::mBitmap*& bitmap, int&, int&)
{
    Qor::mBitmap* image = smileyByName(pictures, name);
    if (!image)
        return false;
    // The page holds its own reference and releases it with the page.
    image->addRef();
    bitmap = image;
    return true;
}

bool cChatQueue::OpenLink(char const* target)
{
    return linkHandler && linkHandler->openChatLink(target);
}

} // namespace lobbyClientNS
