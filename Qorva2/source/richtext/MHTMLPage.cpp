// The page passes: layout (with the second pass at the available width),
// drawing with the selection walk, search, ids, links and page text.
#include "MHTMLPage.h"

#include <cctype>
#include <cstring>

#include "MHTMLDrawState.h"
#include "MHTMLParse.h"
#include "mBitmap.h"

namespace Qor::html {

namespace {

// Runs the passes over a page's list of root nodes: layout, drawing, searching, looking up ids and
// links, and freeing the nodes. The page object at the end owns that list and hands it to the free
// functions, filling it in setSource and emptying it in clear. A layout fills the result and the
// link list and keeps no draw state between calls, since each pass builds its own. Page text is
// the exception: it is taken straight from the HTML source and needs no nodes.
void layoutOnce(std::vector<MHTMLNode*> const& roots, MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds)
{
    ds.SetRoots(&roots);
    ds.host = host;
    ds.passRect = rect;
    ds.StartNewLine(host, roots.empty() ? nullptr : roots.front(), 0);
    for (MHTMLNode* n : roots) {
        n->parent = nullptr;
        MHTMLNode* p = nullptr;
        n->Layout(host, rect, ds, p);
    }
    ds.StartNewLine(host, nullptr, 0);
}

} // namespace

// The first pass uses width. If it leaves ds.width unchanged and more room is available, a second
// pass replaces it: width 400 with 600 available ends at 600, while 600 with 600 runs once. An
// empty list skips layout but still gets a link vector. The caller must delete r.links.
MHTMLLayoutResult htmlLayoutPass(std::list<MHTMLNode*>& nodes, MHTMLHost* host, mRect<short> const& rect, int width,
                                 int available)
{
    MHTMLLayoutResult r;
    std::vector<MHTMLNode*> roots(nodes.begin(), nodes.end());
    MHTMLDrawState ds(width);
    if (!roots.empty()) {
        layoutOnce(roots, host, rect, ds);
        if (ds.width == width && width < available) {
            // The content never reached the width: lay out at the full one.
            ds.ResetAll(available);
            // The nodes still hold what the first pass stored, so they are cleared before being
            // laid out again.
            for (MHTMLNode* n : roots)
                n->Clear();
            layoutOnce(roots, host, rect, ds);
        }
    }
    // A last line that no block end followed counts too.
    r.height = ds.y + ds.previousLineHeight;
    r.width = ds.width;
    r.widest = ds.widestX;
    r.links = new std::vector<HTMLLinkRec*>;
    for (MHTMLNode* n : roots)
        n->CollectLinks(*r.links);
    return r;
}

void htmlDrawPass(std::list<MHTMLNode*>& nodes, MHTMLHost* host, mBitmap& bm, mRect<short> const& rect,
                  mSuitCase* pageArchive, MHTMLSelection const& sel, std::string* selectedText)
{
    MHTMLDrawState ds(&bm);
    ds.pageArchive = pageArchive;
    ds.widestX = bm.getSize().width;
    ds.host = host;
    ds.SetSelection(sel.x1, sel.y1, sel.x2, sel.y2, mColorSpec(0x7F0000FFu));
    ds.collectSelection = sel.collect;
    for (MHTMLNode* n : nodes)
        n->Draw(host, bm, rect, ds);
    // The selection walk over the same nodes, painted over the text.
    if (sel.x1 != sel.x2 || sel.y1 != sel.y2) {
        // Equal end points mean no selection and skip this walk; otherwise the first root whose
        // chain returns false ends it.
        for (MHTMLNode* n : nodes)
            if (!MHTMLNode::SelectChain(n, host, &bm, rect, ds))
                break;
    }
    if (selectedText && sel.collect)
        ds.GetSelectedText(*selectedText);
}

bool htmlFind(std::list<MHTMLNode*>& nodes, int& x1, int& y1, int& x2, int& y2, std::string const& text, bool backwards)
{
    return MHTMLFindData::run(x1, y1, x2, y2, text, backwards, [&nodes](MHTMLFindData& fd) {
        // A forward search stops at the first root that reports a hit; a backward one goes on
        // through all the roots.
        for (MHTMLNode* n : nodes)
            if (n->FindInternal(fd) && !fd.backwards)
                break;
    });
}

// Zero means not found, so a root answering zero or less is passed over.
int htmlFindID(std::list<MHTMLNode*>& nodes, const char* id)
{
    for (MHTMLNode* n : nodes)
        if (int y = n->FindID(id); y > 0)
            return y;
    return 0;
}

// Right and bottom edges are exclusive: x 10 with width 20 covers 10 to 29. Where areas overlap,
// the first record wins.
HTMLLinkRec* htmlLinkAt(std::vector<HTMLLinkRec*> const& links, int x, int y)
{
    for (HTMLLinkRec* l : links)
        if (x >= l->area.x && x < l->area.x + l->area.width && y >= l->area.y && y < l->area.y + l->area.height)
            return l;
    return nullptr;
}

// Appends to text and returns false only when there is no body tag. "<body>Hi  <b>you</b></body>"
// gives "Hi you": a run of blanks becomes one space, and tags add nothing.
bool htmlPageText(const char* page, std::size_t length, std::string& text)
{
    auto findNoCase = [&](std::size_t from, const char* word) -> std::size_t {
        std::size_t n = std::strlen(word);
        for (std::size_t i = from; i + n <= length; ++i) {
            std::size_t k = 0;
            // Only the page's character is upper-cased, so word must be given in capitals.
            while (k < n && std::toupper(static_cast<unsigned char>(page[i + k])) == word[k])
                ++k;
            if (k == n)
                return i;
        }
        return std::string::npos;
    };
    std::size_t body = findNoCase(0, "<BODY");
    if (body == std::string::npos)
        return false;
    const void* gt = std::memchr(page + body, '>', length - body);
    if (!gt)
        return true;
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(gt) - page) + 1;
    std::size_t end = findNoCase(at, "</BODY");
    if (end == std::string::npos)
        end = length;
    // Text already ending in a space, or empty, gets no leading blank from this page.
    bool blank = text.empty() || text.back() == ' ';
    while (at < end) {
        char c = page[at];
        if (c == '<') {
            const void* close = std::memchr(page + at, '>', end - at);
            if (!close)
                break;
            at = static_cast<std::size_t>(static_cast<const char*>(close) - page) + 1;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!blank)
                text += ' ';
            blank = true;
        } else {
            text += c;
            blank = false;
        }
        ++at;
    }
    return true;
}

void htmlDeleteNodes(std::list<MHTMLNode*>& nodes)
{
    for (MHTMLNode* n : nodes)
        delete n;
    nodes.clear();
}

// ---- page object ---------------------------------------------------------------

MHTMLPage::~MHTMLPage()
{
    clear();
}

void MHTMLPage::clear()
{
    linkList.clear();
    htmlDeleteNodes(nodeList);
    result = MHTMLLayoutResult();
}

// The old page goes first, so a failed parse leaves an empty page.
bool MHTMLPage::setSource(const char* text, bool folding)
{
    clear();
    MHTMLParse parser;
    return parser.Parse(text, &nodeList, folding);
}

void MHTMLPage::layout(MHTMLHost* host, int width, int available)
{
    result = htmlLayoutPass(nodeList, host, mRect<short>(0, 0, 0, 0), width, available);
    // Copies the pointers, not the records; afterwards linkList is the place to read links, as
    // result.links is null.
    linkList = *result.links;
    delete result.links;
    result.links = nullptr;
}

void MHTMLPage::draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, mSuitCase* archive,
                     MHTMLSelection const& sel, std::string* selectedText)
{
    htmlDrawPass(nodeList, host, bm, rect, archive, sel, selectedText);
}

} // namespace Qor::html
