// The HTML side of the rich edit control, as the controls see it.
//
// HTML parsing, layout and drawing live in the rich-text area, which sits
// above the controls; the rich edit control and the standard theme reach it
// only through these classes. The rich-text area derives its node and
// draw-state classes from the bases here and installs one engine object in
// `mHTMLEngine::current` when it starts. Without an engine every text is
// plain (an HTML text takes the path of a failed parse).
#pragma once

#include <list>
#include <string>
#include <vector>

#include "mBitmap.h"
#include "mColor.h"
#include "mGeometry.h"

namespace Qor {

class mEnhEditCtl;
class MHTMLDrawState;

// A link placed by the layout: where it points and where it lies on the
// page (document pixels). The records belong to the nodes that made them.
struct HTMLLinkRec {
    std::string target;
    int entry = -1; // archive entry of the page; -1: no page of the archive
    mRect<short> area;
};

// One node of a parsed page.
class MHTMLNode {
public:
    virtual ~MHTMLNode();
    // Lays the node out into the state (parent: the enclosing node or null).
    virtual void CalculateDisplay(mEnhEditCtl* ctl, mRect<short>& rect, MHTMLDrawState& state, MHTMLNode* parent) = 0;
    virtual void Display(mEnhEditCtl* ctl, mBitmap& target, mRect<short>& rect, MHTMLDrawState& state) = 0;
    // Forgets the layout so that the next pass starts afresh.
    virtual void Clear() = 0;
    // Appends the node's links (the records stay the node's).
    virtual void GetLinks(std::vector<HTMLLinkRec*>* links) = 0;
};

using MHTMLNodeList = std::list<MHTMLNode*>;

// The state of one layout pass (made with a width) or one drawing pass (made
// with a bitmap). The theme reads and writes the public fields directly.
class MHTMLDrawState {
public:
    virtual ~MHTMLDrawState();
    virtual void StartNewLine(mEnhEditCtl* ctl, MHTMLNode* node, int flags) = 0;
    virtual void ResetAll(int width) = 0;
    virtual int GetLineHeight() = 0;
    // The ordered selection points (document pixels) and their colour.
    virtual void SetSelection(int startX, int startY, int endX, int endY, mColorSpec const& colour) = 0;
    virtual void GetSelectedText(std::string& text) = 0;

    int maxWidth = 0;      // the width the layout may fill
    int widthReached = 0;  // the width laid out at
    int widestReached = 0; // the furthest right any content reached
    int lineTop = 0;       // top of the current line
    int topLine = 0;       // the control's first visible pixel row (drawing)
};

// Installed by the rich-text area; every call comes from the main thread.
class mHTMLEngine {
public:
    virtual ~mHTMLEngine();
    // Appends the nodes of the text to the list; false when it is not HTML
    // the engine can show (the caller then disposes of the nodes).
    virtual bool Parse(char const* text, MHTMLNodeList* nodes, bool strict) = 0;
    virtual MHTMLDrawState* newLayoutState(int width) = 0;
    virtual MHTMLDrawState* newDrawState(mBitmap* target) = 0;
    // Searches the control's page case-insensitively from the window given
    // by the two document points; true with the found range in them.
    virtual bool Find(mEnhEditCtl* ctl, int& x1, int& y1, int& x2, int& y2, std::string const& text, bool backward) = 0;
    // Document y of the element with that id or anchor name; 0 or less when none.
    virtual int FindID(mEnhEditCtl* ctl, char const* name) = 0;
    // The visible text of a page's source (from its body on); false without one.
    virtual bool PageText(char const* page, std::size_t length, std::string& text) = 0;

    static mHTMLEngine* current;
};

} // namespace Qor
