// The draw state's lines (start, shifts, adjustment walk), indent bands,
// links, selection marks and waiting images.
#include <algorithm>
#include <climits>

#include "MHTMLDrawState.h"
#include "MHTMLList.h"

namespace Qor::html {

// ---- lines -------------------------------------------------------------------

void MHTMLDrawState::StartNewLine(MHTMLHost* h, MHTMLNode* node, int index)
{
    if (lineStart) {
        // Taken before GetAlignment, which may push y down by the text's descent; adjustBottom is
        // taken afterwards and so includes that push.
        adjustTop = y;
        adjustHeight = LineHeight();
        int dx = 0, dy = 0;
        GetAlignment(dx, dy);
        adjustBottom = y + LineHeight();
        lineStop = node;
        lineStopIndex = index;
        RunAdjustment(dx, dy);
    }
    // Must be read before the next statement zeroes the heights it is made from.
    previousLineHeight = LineHeight();
    textHeight = objectHeight = 0;
    lineEmpty = true;
    lineStart = node;
    lineStartIndex = index;
    lineTop = y;
    ResetX();
    PlaceStoredImages();
    useEmptyText = false;
    // Handed over only once the new line is fully set up, so a chat view continues from a clean
    // line start.
    if (h && h->isChatView())
        h->saveState(*this);
}

int MHTMLDrawState::AlignmentDX(int bottom) const
{
    if (align != alignCentre && align != alignRight)
        return 0;
    // Free space runs from x to the right edge. With edges at 0 and 400 and x at 300 it is 100, so
    // a centred line moves by 50 and a right-aligned one by 100. A line that is too wide stays
    // where it is.
    int free = GetCurrentWidth(true) + GetIndent(true, bottom) - x;
    if (free <= 0)
        return 0;
    return align == alignCentre ? free / 2 : free;
}

// Works out how far the finished line moves sideways and how far its text drops beside taller
// objects. The figures below use an object 40 high and text 16 high with an ascent of 12, so d is
// 24.
void MHTMLDrawState::GetAlignment(int& dx, int& dy)
{
    dx = AlignmentDX(y + LineHeight());
    dy = 0;
    if (objectHeight <= textHeight)
        return;
    int d = objectHeight - textHeight;
    switch (valign) {
    case MHTMLNode::vaTop:
    case MHTMLNode::vaTextTop:
        break;
    case MHTMLNode::vaMiddle:
        // Puts the baseline at half the object's height: 20 - 12 gives a drop of 8.
        dy = objectHeight / 2 - lineAscent;
        break;
    case MHTMLNode::vaAbsMiddle:
    case MHTMLNode::vaCenter:
        // Centres the text's whole height against the object, a drop of 12.
        dy = d / 2;
        break;
    case MHTMLNode::vaAbsBottom:
        dy = d;
        break;
    default:
        // Text sits on the object's bottom; its descent hangs below it. A
        // line of objects alone (a picture wrapped to a line of its own)
        // has no descent: the ascent left from the line before is not its.
        dy = textHeight ? d + textHeight - lineAscent : d;
        if (textHeight)
            y += textHeight - lineAscent;
        break;
    }
}

// Walks the tree from the line's first node to its stop mark, passing the shift to the nodes on
// the way. A false from AdjustLine or AdjustAfterChildren ends the walk. The shift itself is off
// until ShouldStartAdjusting meets the start mark.
void MHTMLDrawState::RunAdjustment(int dx, int dy)
{
    adjusting = false;
    MHTMLNode* cur = lineStart;
    if (!cur->AdjustLine(*this, dx, dy))
        return;
    // On in document order: following siblings, then each ancestor's end.
    while (cur) {
        for (MHTMLNode* s = cur->next; s; s = s->next)
            if (!s->AdjustLine(*this, dx, dy))
                return;
        MHTMLNode* up = cur->parent;
        if (!up)
            break;
        if (!up->AdjustAfterChildren(*this, dx, dy))
            return;
        cur = up;
    }
    if (!roots || !cur)
        return;
    std::size_t n = roots->size();
    // The remembered index spares a search of the top-level list for successive lines under the
    // same root. It is checked for range and for the node itself, since the list may have changed
    // since.
    if (rootHint >= n || (*roots)[rootHint] != cur) {
        auto it = std::find(roots->begin(), roots->end(), cur);
        if (it == roots->end())
            return;
        rootHint = static_cast<std::size_t>(it - roots->begin());
    }
    for (std::size_t i = rootHint + 1; i < n; ++i)
        if (!(*roots)[i]->AdjustLine(*this, dx, dy))
            return;
}

// Moves a whole block, such as one narrower than its line, by borrowing the line adjustment. With
// edges at 0 and 400 and a block 100 wide, centring moves it by 200 - 50 = 150 and right alignment
// by 300. Position and line marks are put back afterwards because the line around the block is
// still being built.
void MHTMLDrawState::AlignNode(MHTMLNode* node, int blockWidth, int top)
{
    MHTMLNode* s0 = lineStart;
    MHTMLNode* s1 = lineStop;
    int i0 = lineStartIndex, i1 = lineStopIndex;
    bool wasAdjusting = adjusting;
    int sx = x, sy = y;
    // The width and alignment helpers read x and y from the state, so these must stand at the
    // block's top before AlignmentDX is called.
    y = top;
    x = GetIndent(true, top);
    int dx = AlignmentDX(top);
    if (align == alignCentre)
        dx -= blockWidth / 2;
    else if (align == alignRight)
        dx -= blockWidth;
    if (dx > 0) {
        // With no stop mark ShouldStopAdjusting cannot end the shift, and with adjusting already
        // on no start mark is needed, so the block moves as a unit.
        lineStart = lineStop = nullptr;
        adjusting = true;
        blockAlign = true;
        node->AdjustLine(*this, dx, 0);
        blockAlign = false;
    }
    lineStart = s0;
    lineStop = s1;
    lineStartIndex = i0;
    lineStopIndex = i1;
    adjusting = wasAdjusting;
    x = sx;
    y = sy;
}

void MHTMLDrawState::ShouldStartAdjusting(MHTMLNode* node, int index)
{
    if (node == lineStart && index == lineStartIndex && lineStart)
        adjusting = true;
}

// Node and index must both match, since one node can hold more than one possible break. Clearing
// the flag here leaves whatever follows the mark unmoved.
bool MHTMLDrawState::ShouldStopAdjusting(MHTMLNode* node, int index)
{
    if (node != lineStop || index != lineStopIndex || !lineStop)
        return false;
    adjusting = false;
    return true;
}

// ---- indents -------------------------------------------------------------------

int MHTMLDrawState::GetIndent(bool left, int atY) const
{
    // The largest band wins instead of the sum, because AddIndent stores amounts that already
    // include the indent beneath them. A band covers its top row but not its bottom one.
    int best = 0;
    for (auto const& r : left ? leftIndents : rightIndents)
        if (r.top <= atY && atY < r.bottom && r.amount > best)
            best = r.amount;
    return best;
}

std::uint32_t MHTMLDrawState::AddIndent(int amount, int top, int bottom, bool left)
{
    MHTMLIndentRec r{indentCounter++, 0, top, bottom};
    // Nesting is folded in here: 30 added where 20 already applies is stored as 50.
    r.amount = std::clamp(amount + GetIndent(left, y), 0, kMaxCoord);
    side(left).push_front(r);
    if (left && x < r.amount)
        x = r.amount;
    // The extra bit records the side, so RemoveIndent can tell from the id alone which list to
    // search.
    return left ? r.id : (r.id | rightIndentBit);
}

// Sets a band by absolute position. The current indent is subtracted because AddIndent adds it
// back: position 50 over an indent of 20 passes 30 and is stored as 50. On the right, the position
// is first turned into a distance from the right-hand side.
std::uint32_t MHTMLDrawState::AddEdge(int position, int top, int bottom, bool left)
{
    if (left)
        return AddIndent(position - GetIndent(true, y), top, bottom, true);
    return AddIndent(DetermineWidth() - position - GetIndent(false, y), top, bottom, false);
}

bool MHTMLDrawState::RemoveIndent(std::uint32_t indentId)
{
    bool left = !(indentId & rightIndentBit);
    std::uint32_t bare = indentId & ~rightIndentBit;
    auto& l = side(left);
    for (auto it = l.begin(); it != l.end(); ++it)
        if (it->id == bare) {
            l.erase(it);
            return true;
        }
    return false;
}

// A negative id clears both sides; otherwise the bands numbered from that id up go and older ones
// stay. The 64-bit parameter leaves room for the negative value beside the full range of ids.
void MHTMLDrawState::RemoveAllIndents(std::int64_t fromId)
{
    auto drop = [fromId](MHTMLIndentRec const& r) { return fromId < 0 || static_cast<std::int64_t>(r.id) >= fromId; };
    leftIndents.remove_if(drop);
    rightIndents.remove_if(drop);
}

// Gives the full span between the edges at y, or only what is left to the right of x. Neither goes
// below 0.
int MHTMLDrawState::GetCurrentWidth(bool whole) const
{
    int left = GetIndent(true, y);
    int right = GetRightEdge(y);
    if (whole)
        return std::max(0, right - left);
    int from = std::max(x, left);
    return from >= right ? 0 : right - from;
}

int MHTMLDrawState::GetNextLineWidth() const
{
    // Measured one line further down, where a band may have ended or another begun.
    int ny = y + LineHeight();
    return std::max(0, GetRightEdge(ny) - GetIndent(true, ny));
}

void MHTMLDrawState::ResetX()
{
    // The line's reach has to be noted before x goes back to the left edge, as it is lost
    // afterwards.
    if (x > widestX)
        widestX = std::min(x, static_cast<int>(kMaxCoord));
    maxWidth = std::max(maxWidth, widestX);
    widestReached = widestX;
    x = GetIndent(true, y);
}

// ---- links ---------------------------------------------------------------------

void MHTMLDrawState::SetLink(const char* t, int entry)
{
    linkTarget = t ? t : "";
    linkEntry = entry;
    linkActive = true;
}

// Makes a record of the active link for one rectangle, or null when no link is active. The record
// is allocated here and passes to the caller. Values are clamped before the casts because the
// rectangle holds shorts.
HTMLLinkRec* MHTMLDrawState::GetLink(int lx, int ly, int w, int h) const
{
    if (!linkActive)
        return nullptr;
    auto* r = new HTMLLinkRec;
    r->target = linkTarget;
    r->entry = linkEntry;
    r->area = mRect<short>(static_cast<short>(Clamp(lx)), static_cast<short>(Clamp(ly)),
                           static_cast<short>(std::clamp(w, 0, static_cast<int>(kMaxCoord))),
                           static_cast<short>(std::clamp(h, 0, static_cast<int>(kMaxCoord))));
    return r;
}

// ---- selection -------------------------------------------------------------------

void MHTMLDrawState::SetSelection(int x1, int y1, int x2, int y2, mColorSpec const& colour)
{
    // Orders the two points from top to bottom, then left to right, so a drag from (50,10) back to
    // (20,10) is stored as 20 to 50.
    if (y2 < y1 || (y2 == y1 && x2 < x1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    selX1 = x1;
    selY1 = y1;
    selX2 = x2;
    selY2 = y2;
    selColour = colour;
}

void MHTMLDrawState::GetSelection(int& x1, int& y1, int& x2, int& y2) const
{
    x1 = selX1;
    y1 = selY1;
    x2 = selX2;
    y2 = selY2;
}

void MHTMLDrawState::StartSelection(MHTMLNode* node, int p)
{
    if (!selStartNode) {
        selStartNode = node;
        selStartPos = p;
    }
}

// Without force an end is accepted only after a start, and only the first one counts; force
// replaces it regardless.
void MHTMLDrawState::EndSelection(MHTMLNode* node, int p, bool force)
{
    if (force || (selStartNode && !selEndNode)) {
        selEndNode = node;
        selEndPos = p;
    }
}

// Called as nodes are met in document order, it switches selecting on at whichever mark comes
// first and returns that mark's position in p. When both marks lie in one node, their positions
// are sorted instead.
bool MHTMLDrawState::ShouldStartSelecting(MHTMLNode* node, int& p)
{
    if (selecting || !node)
        return false;
    if (node == selStartNode && node == selEndNode) {
        if (selEndPos < selStartPos)
            std::swap(selStartPos, selEndPos);
        selSwapped = false;
        p = selStartPos;
    } else if (node == selStartNode) {
        selSwapped = false;
        p = selStartPos;
    } else if (node == selEndNode) {
        selSwapped = true; // the end was met first
        p = selEndPos;
    } else {
        return false;
    }
    selecting = true;
    return true;
}

bool MHTMLDrawState::ShouldStopSelecting(MHTMLNode* node, int& p)
{
    // The stop is the mark that ShouldStartSelecting did not begin with, so a selection made
    // backwards still ends in the right place.
    MHTMLNode* stop = selSwapped ? selStartNode : selEndNode;
    if (!selecting || !stop || node != stop)
        return false;
    p = selSwapped ? selStartPos : selEndPos;
    selecting = false;
    return true;
}

// Handles the node itself when first is set, else its next sibling. Running out of siblings
// returns true, which is no reason to stop; otherwise the answer is SelectText's.
bool MHTMLDrawState::HighlightText(MHTMLNode* node, MHTMLHost* h, mBitmap* bm, mRect<short> const& rect, bool first)
{
    MHTMLNode* n = first ? node : (node ? node->next : nullptr);
    if (!n)
        return true;
    n->HighlightText(h, bm, rect, *this);
    return n->SelectText(h, bm, rect, *this);
}

void MHTMLDrawState::AddSelectedText(const char* t, std::size_t n)
{
    if (collectSelection && t)
        selectedText.append(t, n);
}

// ---- images ---------------------------------------------------------------------

mBitmap* MHTMLDrawState::LoadHTMLImage(MHTMLHost* h, const char* imgName, int& w, int& hgt)
{
    w = hgt = -1;
    return h ? h->loadImage(imgName, w, hgt) : nullptr;
}

void MHTMLDrawState::PlaceStoredImages()
{
    while (!storedImages.empty()) {
        MHTMLImgNode* img = storedImages.front();
        // Taken off the list before it is placed, so the loop reads a fresh front on its next turn
        // whatever PlaceStored does.
        storedImages.pop_front();
        img->PlaceStored(*this);
    }
}

} // namespace Qor::html
