// Selection and search inside text runs.
#include <algorithm>
#include <cctype>

#include "MHTMLDrawState.h"
#include "MHTMLText.h"
#include "mBitmap.h"
#include "mFont.h"

namespace Qor::html {

namespace {

char fold(char c)
{
    // The cast matters for bytes above 127: tolower is undefined for negative values other than
    // EOF.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

int MHTMLTextNode::CharsWidth(int from, int n) const
{
    // The range itself is not checked: from and n must lie inside the text.
    if (!font || n <= 0)
        return 0;
    return font->getWidth(text.data() + from, n, 0);
}

// Counts the letters that lie wholly left of dist. With letters of 6 pixels and dist 14 the sums
// are 6, 12 and 18, so the result is 2; past the piece's end it is p.count.
int MHTMLTextNode::FindPos(MHTMLTextNodeData const& p, int dist) const
{
    int k = 0, w = 0;
    while (k < p.count) {
        int cw = CharsWidth(p.textPos + k, 1);
        if (w + cw > dist)
            break;
        w += cw;
        ++k;
    }
    return k;
}

// Draws nothing: it turns the selection's two points into text positions in ds, which SelectText
// then reads.
void MHTMLTextNode::HighlightText(MHTMLHost*, mBitmap*, mRect<short> const&, MHTMLDrawState& ds)
{
    for (auto const& p : pieces) {
        int x1 = ds.selX1, y1 = ds.selY1, x2 = ds.selX2, y2 = ds.selY2;
        if (p.lineTop > y2) {
            ds.EndSelection(this, p.textPos, false);
            continue;
        }
        // The bottom is exclusive, so a point on the border of two touching lines belongs to the
        // lower one.
        bool startHere = p.lineTop <= y1 && y1 < p.lineBottom;
        bool endHere = p.lineTop <= y2 && y2 < p.lineBottom;
        // A selection dragged leftwards on one line is put in order; the y values are used as they
        // come.
        if (startHere && endHere && x2 < x1)
            std::swap(x1, x2);
        if (y1 < p.lineTop)
            ds.StartSelection(this, p.textPos);
        else if (startHere) {
            if (x1 <= p.x)
                ds.StartSelection(this, p.textPos);
            else if (x1 < p.x + p.width)
                ds.StartSelection(this, p.textPos + FindPos(p, x1 - p.x));
        }
        if (endHere) {
            if (x2 < p.x)
                ds.EndSelection(this, p.textPos, false);
            else if (x2 < p.x + p.width) {
                // The letter under x2 is included: 14 pixels into letters of 6, FindPos gives 2
                // and the selection ends behind the third letter.
                int e = FindPos(p, x2 - p.x) + 1;
                ds.EndSelection(this, p.textPos + e, e != p.count);
            }
        }
    }
}

// Marks the selected part of each piece and gathers its text. False means that the selection ended
// in this run, so the walk over the page can stop.
bool MHTMLTextNode::SelectText(MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    int from = 0;
    // If the selection began in an earlier node, this run is taken from its first character.
    bool was = ds.selecting;
    if (!was) {
        int p = 0;
        if (ds.ShouldStartSelecting(this, p))
            from = p;
    }
    if (ds.selecting) {
        int to = static_cast<int>(text.size());
        int e = 0;
        bool stop = ds.ShouldStopSelecting(this, e);
        if (stop)
            to = e;
        bool firstPiece = true;
        int ox = rect.x - (host ? host->scrollX() : 0), oy = rect.y - (host ? host->scrollY() : 0);
        for (auto const& p : pieces) {
            // The overlap of selection and piece: from 3 to 10 against a piece of 8 characters at
            // 5 gives 5 to 10.
            int a = std::max(from, p.textPos), b = std::min(to, p.textPos + p.count);
            if (a >= b)
                continue;
            int sx = p.x + CharsWidth(p.textPos, a - p.textPos);
            int w = CharsWidth(a, b - a);
            // As high as the whole line, so that text of different sizes on it gets an even band.
            mRect<int> r(sx, p.lineTop, w, p.lineBottom - p.lineTop);
            // The chat view gets the rectangle in page coordinates, without ox and oy, and nothing
            // is filled here.
            if (host && host->isChatView())
                host->selectionRect(r);
            else if (bm)
                bm->fill(ds.selColour, mRect<short>(static_cast<short>(MHTMLDrawState::Clamp(ox + r.x)),
                                                    static_cast<short>(MHTMLDrawState::Clamp(oy + r.y)),
                                                    static_cast<short>(r.width), static_cast<short>(r.height)));
            // The blank dropped at a line break is in no piece, so a space stands for it in the
            // copied text.
            if (!firstPiece)
                ds.AddSelectedText(" ", 1);
            ds.AddSelectedText(text.data() + a, static_cast<std::size_t>(b - a));
            firstPiece = false;
        }
        if (stop)
            return false;
    }
    return SelectChain(firstChild, host, bm, rect, ds);
}

namespace {

// For each matched length, the longest shorter start of the search text
// that also ends the matched part (letters without case).
void shorterMatches(MHTMLFindData& fd)
{
    std::size_t n = fd.text.size();
    // Entry 0 is for no match, hence n + 1 entries. For "abab" the table becomes 0, 0, 0, 1, 2.
    fd.shorter.assign(n + 1, 0);
    for (std::size_t i = 2, k = 0; i <= n; ++i) {
        while (k > 0 && fold(fd.text[i - 1]) != fold(fd.text[k]))
            k = fd.shorter[k];
        if (fold(fd.text[i - 1]) == fold(fd.text[k]))
            ++k;
        fd.shorter[i] = k;
    }
}

// Takes one more character of the page: the match grows, or goes on from
// the longest shorter one that the character continues.
void matchStep(MHTMLFindData& fd, char c, MHTMLFindData::Spot at)
{
    for (;;) {
        // c must come in folded; just the search text is folded here.
        if (c == fold(fd.text[fd.matched])) {
            fd.spots.push_back(at);
            ++fd.matched;
            return;
        }
        if (fd.matched == 0)
            return;
        std::size_t keep = fd.shorter[fd.matched];
        // One spot is kept for each matched character, so the front is where the match starts.
        // Searching "aab" in "aaab", the third 'a' drops the first spot and the match starts at
        // the second letter.
        fd.spots.erase(fd.spots.begin(), fd.spots.begin() + static_cast<long>(fd.matched - keep));
        fd.matched = keep;
    }
}

} // namespace

bool MHTMLTextNode::FindInternal(MHTMLFindData& fd)
{
    if (fd.text.empty())
        return false;
    if (fd.shorter.size() != fd.text.size() + 1)
        shorterMatches(fd);
    bool empty = fd.x1 == fd.x2 && fd.y1 == fd.y2;
    for (auto const& p : pieces) {
        // A piece above the starting point is passed over unless a match is under way, which may
        // run on into it. Backwards, every piece is read.
        if (p.lineBottom <= fd.y1 && !fd.backwards && fd.matched == 0)
            continue;
        int cx = p.x;
        for (int k = 0; k < p.count; ++k) {
            char c = fold(text[static_cast<std::size_t>(p.textPos + k)]);
            int cw = CharsWidth(p.textPos + k, 1);
            matchStep(fd, c, {cx, p.y, p.lineTop, p.lineBottom});
            cx += cw;
            if (fd.matched < fd.text.size())
                continue;
            // The start may lie in an earlier piece or run, as the match state lives in fd; cx is
            // by now the right edge of the match.
            fd.candX = fd.spots.front().x;
            fd.candY = fd.spots.front().y;
            fd.candTop = fd.spots.front().top;
            fd.candBottom = fd.spots.front().bottom;
            fd.matched = 0;
            fd.spots.clear();
            bool ok;
            if (!fd.backwards) {
                // Forwards, the match must start on a lower line or further right on the same one.
                // If the starting point is a mere caret, a match right at it counts too.
                ok =
                    fd.candTop > fd.y1 || (fd.candBottom > fd.y1 && (fd.candX > fd.x1 || (empty && fd.candX >= fd.x1)));
            } else {
                ok = p.lineBottom <= fd.y1 || (p.lineTop <= fd.y1 && cx <= fd.x1);
            }
            if (!ok)
                continue;
            // Backwards, the search goes on and later hits overwrite this one, so that the last
            // before the starting point remains.
            fd.found = true;
            fd.foundX1 = fd.candX;
            fd.foundY1 = fd.candY + 1;
            fd.foundX2 = cx;
            fd.foundBottom = p.lineBottom;
            if (!fd.backwards)
                return true;
        }
        // A piece break inside a match counts as the space between words.
        if (fd.matched > 0 && fd.matched < fd.text.size() && fd.text[fd.matched] == ' ') {
            fd.spots.push_back({cx, p.y, p.lineTop, p.lineBottom});
            ++fd.matched;
        }
    }
    // Backwards, this returns false even after a hit, so that the walk reaches the later nodes;
    // the result is then in fd.found.
    return FindChain(firstChild, fd) && !fd.backwards;
}

} // namespace Qor::html
