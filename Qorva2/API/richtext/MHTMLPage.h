// MHTMLPage.h - the layout and drawing passes over a page's node list, as
// a text control's theme runs them, and a page object that holds a parsed
// page with its links for views that are not controls.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "MHTMLNode.h"

namespace Qor {
class mBitmap;
class mSuitCase;
} // namespace Qor

namespace Qor::html {

struct MHTMLLayoutResult {
    int height = 0;                             // document height
    int width = 0;                              // the width laid out at
    int widest = 0;                             // widest x reached
    std::vector<HTMLLinkRec*>* links = nullptr; // new vector; the records stay the nodes'
};

// Lays the nodes out at `width` (and once more at `available` when the
// content never reached the width it started with).
MHTMLLayoutResult htmlLayoutPass(std::list<MHTMLNode*>& nodes, MHTMLHost* host, mRect<short> const& rect, int width,
                                 int available);

struct MHTMLSelection {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // document pixels
    bool collect = false;               // collect the selected text
};

// Draws the nodes into the bitmap at rect's origin less the host's scroll
// offsets; paints the selection and, when asked, returns its text.
void htmlDrawPass(std::list<MHTMLNode*>& nodes, MHTMLHost* host, mBitmap& bm, mRect<short> const& rect,
                  mSuitCase* pageArchive, MHTMLSelection const& sel, std::string* selectedText);

// Case-insensitive search over the nodes from the window; true with the
// found range in the points.
bool htmlFind(std::list<MHTMLNode*>& nodes, int& x1, int& y1, int& x2, int& y2, std::string const& text,
              bool backwards);
// Document y of the element with that id or anchor name, 0 when none.
int htmlFindID(std::list<MHTMLNode*>& nodes, const char* id);

// The link whose area holds the document point, or null.
HTMLLinkRec* htmlLinkAt(std::vector<HTMLLinkRec*> const& links, int x, int y);

// The visible text of a page: from after the first "<BODY" tag to the
// next "</BODY", tags dropped, blanks folded; false without a body.
bool htmlPageText(const char* page, std::size_t length, std::string& text);

void htmlDeleteNodes(std::list<MHTMLNode*>& nodes);

// A parsed page with its layout.
class MHTMLPage {
public:
    MHTMLPage() = default;
    MHTMLPage(MHTMLPage const&) = delete;
    MHTMLPage& operator=(MHTMLPage const&) = delete;
    ~MHTMLPage();

    // Parses the text (folding for whole pages); false leaves it empty.
    bool setSource(const char* text, bool folding = true);
    void clear();
    void layout(MHTMLHost* host, int width, int available);
    void draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, mSuitCase* archive, MHTMLSelection const& sel,
              std::string* selectedText);

    int height() const { return result.height; }
    int width() const { return result.width; }
    int widest() const { return result.widest; }
    std::vector<HTMLLinkRec*> const& links() const { return linkList; }
    std::list<MHTMLNode*>& nodes() { return nodeList; }

private:
    std::list<MHTMLNode*> nodeList;
    std::vector<HTMLLinkRec*> linkList;
    MHTMLLayoutResult result;
};

} // namespace Qor::html
