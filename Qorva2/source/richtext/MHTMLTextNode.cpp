// Text runs: white-space folding and entities, width bounds, word wrap,
// adjustment, drawing, selection and search.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "MHTMLDrawState.h"
#include "MHTMLText.h"
#include "mBitmap.h"
#include "mFont.h"

namespace Qor::html {

namespace {

// Form feed, vertical tab and the byte of a non-breaking space are not among these and stay in the
// text as ordinary characters.
bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Break count of the text from `at` for the width; only a window of the
// text is handed to the font, so that long runs stay linear.
int lineBreak(mFont* f, std::string const& text, std::size_t at, int width)
{
    // The subtraction is unsigned, so `at` must not be past the end; Place calls this only with
    // `at` inside the text.
    std::size_t rest = text.size() - at;
    // Glyphs are seldom under 2 pixels wide: a window of half the width in
    // characters mostly holds the line; when it does not, it doubles.
    std::size_t window = static_cast<std::size_t>(std::max(width, 0)) / 2 + 64;
    for (;;) {
        std::size_t n = std::min(rest, window);
        std::string part = text.substr(at, n);
        // A break inside the window cannot be changed by the text behind it. A break at the
        // window's very end may only mean that the window was too short, so it is tried again with
        // twice the characters. For a width of 300 the first window is 150 + 64 = 214 characters.
        int b = f->FastGetLineBreak(part, width, false, 0);
        if (n == rest || static_cast<std::size_t>(b) < n)
            return b;
        window *= 2;
    }
}

// How many letters of text[at, end) fit in width.
std::size_t fittingLetters(mFont* f, std::string const& text, std::size_t at, std::size_t end, int width)
{
    // Letters are measured one by one and the first that would pass the width ends the count: with
    // letters of 6 pixels and a width of 20 the result is 3. It is 0 when not even the first fits,
    // which the caller must handle.
    std::size_t n = 0;
    int sum = 0;
    while (at + n < end) {
        int const w = f->getWidth(text.data() + at + n, 1, 0);
        if (sum + w > width)
            break;
        sum += w;
        ++n;
    }
    return n;
}

} // namespace

MHTMLTextNode::MHTMLTextNode() : MHTMLNode("", kText) {}

MHTMLTextNode::MHTMLTextNode(const char* t, std::size_t n) : MHTMLNode("", kText)
{
    SetText(t, n);
}

MHTMLTextNode::~MHTMLTextNode()
{
    // Gives back the reference that Layout took.
    if (font)
        font->release();
}

void MHTMLTextNode::SetText(const char* t, std::size_t n)
{
    text.assign(t, n);
    // The new text is raw again, so the next Layout has to fold and decode it.
    processed = false;
    onlySpace = false;
    leadingNbsp = false;
    // Pieces hold offsets into the old text and must not outlive it.
    pieces.clear();
}

// Works in two passes: the first turns each run of blanks into one space, the second drops the
// space on either side of a non-breaking one. "a \n b &nbsp; c" becomes "a b &nbsp; c" and then "a
// b&nbsp;c".
std::string MHTMLTextNode::StripWhite(std::string const& raw)
{
    std::string s;
    s.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (blank(raw[i])) {
            while (i + 1 < raw.size() && blank(raw[i + 1]))
                ++i;
            s += ' ';
        } else {
            s += raw[i];
        }
    }
    // Spaces next to a non-breaking space go, so that it is the only one.
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The entity is still spelled out here, because decoding comes later; the length test
        // keeps the look at s[i + 5] inside the string.
        bool nbspAt = s[i] == '&' && i + 5 < s.size() + 0 && s.size() - i >= 6 &&
                      MHTMLNode::SameName(s.substr(i + 1, 4).c_str(), "nbsp") && s[i + 5] == ';';
        if (nbspAt) {
            // One pop is enough, since the first pass left no two spaces together.
            if (!out.empty() && out.back() == ' ')
                out.pop_back();
            out.append(s, i, 6);
            i += 5;
            if (i + 1 < s.size() && s[i + 1] == ' ')
                ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

// Replaces named and decimal entities by single bytes; what it does not know stays as written, '&'
// included. `leading` becomes true only for an &nbsp; at the very start, because once decoded it
// looks like any other space and Place would drop it.
std::string MHTMLTextNode::DecodeEntities(std::string const& raw, bool& leading)
{
    static const struct {
        const char* n;
        char c;
    } named[] = {{"nbsp", ' '}, {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}};
    leading = false;
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        // Only the next 33 characters can hold the ';', so that a run of
        // '&' is not searched to its end from each one.
        std::size_t semi = std::string_view(raw).substr(i + 1, 33).find(';');
        if (semi != std::string::npos)
            semi += i + 1;
        if (semi == std::string::npos || semi - i - 1 > 32) {
            out += '&';
            continue;
        }
        std::string body = raw.substr(i + 1, semi - i - 1);
        int code = -1;
        // Needs at least one digit after the '#'. "&#;" and the hexadecimal "&#x41;" fail the
        // test, match no name either and stay as text.
        if (body.size() > 1 && body[0] == '#' && std::all_of(body.begin() + 1, body.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            })) {
            // Leading zeros count for nothing; the value stops growing
            // once it is past a byte.
            int v = 0;
            // "&#0065;" gives 65, the letter A. "&#300;" goes 3, 30, 300 and stops there; being
            // past 255 it leaves code at -1, so the entity is kept as written. Values below 9 are
            // kept in the same way.
            for (std::size_t k = 1; k < body.size() && v <= 255; ++k)
                v = v * 10 + (body[k] - '0');
            if (v >= 9 && v <= 255)
                code = v;
        } else {
            for (auto const& e : named)
                if (MHTMLNode::SameName(body.c_str(), e.n)) {
                    code = static_cast<unsigned char>(e.c);
                    if (i == 0 && e.c == ' ')
                        leading = true;
                }
        }
        if (code < 0) {
            out += '&';
            continue;
        }
        out += static_cast<char>(code);
        // Goes on behind the ';', so decoded output is not read again: "&amp;lt;" gives "&lt;" and
        // not "<".
        i = semi;
    }
    return out;
}

void MHTMLTextNode::Process(bool strip)
{
    // Decoding must happen once for each text: a second pass would turn the "&lt;" that came from
    // "&amp;lt;" into "<".
    processed = true;
    if (strip)
        text = StripWhite(text);
    // Tested before decoding, so that a run of just "&nbsp;" does not count as mere white space
    // and keeps its place.
    if (text == " ") {
        onlySpace = true;
        return;
    }
    text = DecodeEntities(text, leadingNbsp);
}

// Sets maxWidth to the width of the run on one line, up to kMaxCoord, and minWidth to its widest
// unbreakable part: a whole line when pre is set, else a word. Without a font or text both are 0.
void MHTMLTextNode::WidthBounds(mFont* f, bool pre)
{
    minWidth = maxWidth = 0;
    if (!f || text.empty())
        return;
    // The whole run's width, measured only until it passes the widest a
    // page can be: a long run is not measured to its end for nothing.
    constexpr std::size_t kPart = 4096;
    long long whole = 0;
    for (std::size_t from = 0; from < text.size() && whole < MHTMLDrawState::kMaxCoord; from += kPart)
        whole += f->getWidth(text.data() + from, static_cast<int>(std::min(kPart, text.size() - from)), 0);
    maxWidth = static_cast<int>(std::min<long long>(whole, MHTMLDrawState::kMaxCoord));
    std::size_t at = 0;
    if (pre) {
        while (at < text.size()) {
            std::size_t e = text.find_first_of("\r\n", at);
            if (e == std::string::npos)
                e = text.size();
            minWidth = std::max(minWidth, f->getWidth(text.data() + at, static_cast<int>(e - at), 0));
            at = e + 1;
        }
        return;
    }
    // The widest word, each word measured once: lines break only at
    // blanks, so no line can be narrower than it.
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        std::size_t e = at;
        while (e < text.size() && text[e] != ' ' && text[e] != '\t')
            ++e;
        int const n = static_cast<int>(std::min<std::size_t>(e - at, 1u << 20));
        if (n > 0)
            minWidth = std::max(minWidth, f->getWidth(text.data() + at, n, 0));
        at = e;
    }
    minWidth = std::min(minWidth, static_cast<int>(MHTMLDrawState::kMaxCoord));
}

void MHTMLTextNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    mFont* f = ds.GetFont();
    // The new font is referenced before the old one is released: both may be the same object, and
    // releasing first could drop its last reference.
    if (f)
        f->addRef();
    if (font)
        font->release();
    font = f;
    bool pre = !ds.stripText;
    // Done at the first layout after SetText; later layouts work on the text already folded and
    // decoded.
    if (!processed)
        Process(ds.stripText);
    WidthBounds(f, pre);
    pieces.clear();
    // A run that is one space gets pieces only if the state asks for it; otherwise it takes no
    // room, but its children are still laid out below.
    if (f && !(onlySpace && !ds.ShouldUseEmptyText()))
        Place(host, ds, pre, 0);
    AddWidthsToParent(true);
    CalculateDisplayChildren(host, rect, ds);
}

void MHTMLTextNode::Place(MHTMLHost* host, MHTMLDrawState& ds, bool pre, std::size_t from)
{
    std::size_t at = from;
    while (at < text.size()) {
        // Taken before any blank is skipped, so that ContinueLayout can start again here and skip
        // the same blanks.
        std::size_t loopStart = at;
        bool first = pieces.empty();
        if ((!first || ds.lineEmpty) && text[at] == '\t')
            ++at;
        // The space at which the last line broke would indent the next one, so it goes. A space
        // that came from a leading &nbsp; is kept.
        if ((!first || ds.lineEmpty) && at < text.size() && text[at] == ' ' && !(first && at == 0 && leadingNbsp))
            ++at;
        if (at >= text.size())
            break;
        int avail = pre ? MHTMLDrawState::kMaxCoord : ds.GetCurrentWidth(false);
        int brk = lineBreak(font, text, at, avail);
        // Without a usable break the whole rest is taken, so that the loop moves on and text[end -
        // 1] below is a valid character.
        if (brk <= 0)
            brk = static_cast<int>(text.size() - at);
        std::size_t end = at + static_cast<std::size_t>(brk);
        // Text left over means that the line is full. When the run is used up the line stays open,
        // and what follows can go on at ds.x.
        bool endsLine = pre ? (text[end - 1] == '\r' || text[end - 1] == '\n') : end < text.size();
        std::size_t pe = end;
        while (pe > at && (text[pe - 1] == '\r' || text[pe - 1] == '\n'))
            --pe;
        while (pe > at && (text[pe - 1] == ' ' || text[pe - 1] == '\t')) {
            if (text[pe - 1] == '\t' || (!endsLine && pe == end)) {
                break; // a tab stays, and one space while the line goes on
            }
            --pe;
        }
        // Measured without the trimmed blanks, so a space hanging over the edge does not make the
        // line too wide.
        int w = font->getWidth(text.data() + at, static_cast<int>(pe - at), 0);
        if (!pre && w > avail && !ds.lineEmpty) {
            // A word longer than the room left: try it on the next line.
            int nextW = ds.GetNextLineWidth();
            int nb = lineBreak(font, text, at, nextW);
            std::size_t ne = at + static_cast<std::size_t>(std::max(nb, 1));
            while (ne > at && (text[ne - 1] == ' ' || text[ne - 1] == '\t'))
                --ne;
            // Moving helps only if the text up to its break fits there. With 20 pixels left, a
            // word of 30 goes to a next line of 100; a word of 400 stays and is handled below or
            // overflows.
            if (font->getWidth(text.data() + at, static_cast<int>(ne - at), 0) <= nextW) {
                // The index passed is that of the piece about to be made, the first of the new
                // line; AdjustLine and ContinueLayout get their line starts in these terms.
                ds.StartNewLine(host, this, static_cast<int>(pieces.size()));
                ds.y += ds.previousLineHeight;
                continue;
            }
        }
        if (!pre && w > avail && host && host->breaksLongWords()) {
            // A word wider than the line: as much as the room holds, the
            // rest on the next line; a line already begun with no room
            // for one letter more ends first.
            std::size_t const cut = fittingLetters(font, text, at, pe, avail);
            if (cut == 0 && !ds.lineEmpty) {
                ds.StartNewLine(host, this, static_cast<int>(pieces.size()));
                ds.y += ds.previousLineHeight;
                continue;
            }
            // At least one letter is taken even if none fits, or the loop would not advance. With
            // 300 pixels of room and letters of 6, a word of 100 letters is cut after 50.
            end = pe = at + std::max<std::size_t>(cut, 1);
            endsLine = end < text.size();
            w = font->getWidth(text.data() + at, static_cast<int>(pe - at), 0);
        }
        // Tells the state whether this piece ends in something other than a blank, which matters
        // for a following run that is one space: after "a " a second space would double the gap.
        ds.SetUseEmptyText(pe == at || (text[pe - 1] != ' ' && text[pe - 1] != '\t'));
        MHTMLTextNodeData p;
        p.x = ds.x;
        p.y = ds.y;
        p.width = w;
        p.height = ds.fontHeight;
        p.ascent = ds.fontAscent;
        p.textPos = static_cast<int>(at);
        p.count = static_cast<int>(pe - at);
        // Provisional: AdjustLine puts the bounds of the whole line here unless blockAlign is set.
        p.lineTop = ds.y;
        p.lineBottom = ds.y + ds.fontHeight;
        // The piece owns its link record; CollectLinks hands out plain pointers to it.
        p.link.reset(ds.GetLink(p.x, p.y, w, p.height));
        p.fontNumber = ds.fontNumber;
        p.points = ds.fontPoints;
        p.loopStart = static_cast<int>(loopStart);
        pieces.push_back(std::move(p));
        ds.DisplayedText();
        ds.SetIgnoreParagraph(false);
        ds.x = MHTMLDrawState::Clamp(ds.x + w);
        if (endsLine) {
            ds.StartNewLine(host, this, static_cast<int>(pieces.size()));
            ds.y = MHTMLDrawState::Clamp(ds.y + ds.previousLineHeight);
        }
        // Goes on from end, not pe, so the trimmed blanks and line ends belong to no piece and are
        // not looked at again.
        at = end;
    }
}

// Shifts the pieces between the line's start and stop by dx and dy. Returns false once the stop is
// reached, else what the children's walk returns.
bool MHTMLTextNode::AdjustLine(MHTMLDrawState& ds, int dx, int dy)
{
    // A line that starts inside this run is adjusted from its first piece:
    // walking every earlier piece for every line made a long run's layout
    // grow with the square of its lines.
    std::size_t first = 0;
    if (!ds.adjusting) {
        bool const startsHere = ds.lineStart == this, stopsHere = ds.lineStop == this;
        // No line edge lies in this run and no adjusting is under way: the loop is skipped and
        // just the children are walked.
        if (!startsHere && !stopsHere)
            first = pieces.size() + 1;
        else if (startsHere && !(stopsHere && ds.lineStopIndex <= ds.lineStartIndex))
            first = static_cast<std::size_t>(std::clamp(ds.lineStartIndex, 0, static_cast<int>(pieces.size())));
    }
    // Runs one past the last piece, because a line can start or stop behind it: StartNewLine is
    // given pieces.size() before the next piece exists.
    for (std::size_t i = first; i <= pieces.size(); ++i) {
        // The stop is tested before the piece is moved, as the piece at the stop index already
        // belongs to the next line.
        if (ds.ShouldStopAdjusting(this, static_cast<int>(i)))
            return false;
        ds.ShouldStartAdjusting(this, static_cast<int>(i));
        if (i == pieces.size() || !ds.adjusting)
            continue;
        MHTMLTextNodeData& p = pieces[i];
        int down = dy;
        if (!ds.blockAlign) {
            // Brings smaller text down to the common baseline: an ascent of 8 on a line with
            // ascent 12 moves 4 pixels further.
            if (p.ascent < ds.lineAscent)
                down += ds.lineAscent - p.ascent;
            p.lineTop = ds.adjustTop;
            p.lineBottom = ds.adjustBottom;
        }
        p.x += dx;
        p.y += down;
        if (p.link) {
            p.link->area.x = static_cast<short>(MHTMLDrawState::Clamp(p.link->area.x + dx));
            p.link->area.y = static_cast<short>(MHTMLDrawState::Clamp(p.link->area.y + down));
        }
    }
    return AdjustChain(firstChild, ds, dx, dy);
}

// Gives the top of the lowest piece; without pieces it returns false and leaves y alone.
bool MHTMLTextNode::Position(int& y) const
{
    if (pieces.empty())
        return false;
    y = 0;
    for (auto const& p : pieces)
        y = std::max(y, p.y);
    return true;
}

void MHTMLTextNode::VAlign(int dy)
{
    for (auto& p : pieces) {
        p.y += dy;
        // The line bounds move too, since selection and search go by them and not by p.y.
        p.lineTop += dy;
        p.lineBottom += dy;
        if (p.link)
            p.link->area.y = static_cast<short>(MHTMLDrawState::Clamp(p.link->area.y + dy));
    }
    VAlignChildren(dy);
}

void MHTMLTextNode::CollectLinks(std::vector<HTMLLinkRec*>& links)
{
    // The pointers hold until the pieces are dropped by SetText, Layout or ContinueLayout.
    for (auto& p : pieces)
        if (p.link)
            links.push_back(p.link.get());
    GetLinksChain(firstChild, links);
}

bool MHTMLTextNode::ContinueLayout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, int index)
{
    std::size_t k = static_cast<std::size_t>(std::max(index, 0));
    // With five pieces and index 3, pieces 3 and 4 are dropped and their text is placed again from
    // where piece 3 began. An index past the last piece leaves nothing of this run to place.
    std::size_t from = k < pieces.size() ? static_cast<std::size_t>(pieces[k].loopStart) : text.size();
    if (k < pieces.size())
        pieces.resize(k);
    ds.y = MHTMLDrawState::Clamp(ds.y + ContinueStep(ds, index));
    if (font && processed)
        Place(host, ds, !ds.stripText, from);
    CalculateDisplayChildren(host, rect, ds);
    return true;
}

int MHTMLTextNode::ContinueStep(MHTMLDrawState const& ds, int) const
{
    // Every line the run starts is followed by a move of that line's height.
    return ds.previousLineHeight;
}

void MHTMLTextNode::ContinueDraw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds, int index)
{
    DrawPieces(host, bm, rect, ds, static_cast<std::size_t>(std::max(index, 0)));
    DisplayChildren(host, bm, rect, ds);
}

void MHTMLTextNode::Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    DrawPieces(host, bm, rect, ds, 0);
    DisplayChildren(host, bm, rect, ds);
}

void MHTMLTextNode::DrawPieces(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds,
                               std::size_t first)
{
    mFont* f = font;
    // With nothing to draw the bitmap's font and colours are not touched.
    if (f && pieces.size() > first) {
        mColorSpec colour(0xFF000000u), back(0);
        ds.GetColor(colour);
        ds.GetBackgroundColor(back);
        if (host)
            colour = host->inkOn(colour, back);
        mColorSpec oldText = bm.getTextColor(), oldBack = bm.getBackColor();
        mFont* oldFont = bm.getFont();
        // Held over the drawing, since setFont may drop the bitmap's own reference; released after
        // it has been put back.
        if (oldFont)
            oldFont->addRef();
        bm.setFont(f);
        bm.setTextColor(colour);
        bm.setBackColor(back);
        // Pieces are kept in page coordinates; the scroll position is taken off here, so scrolling
        // needs no new layout.
        int ox = rect.x - (host ? host->scrollX() : 0);
        int oy = rect.y - (host ? host->scrollY() : 0);
        for (std::size_t i = first; i < pieces.size(); ++i) {
            auto const& p = pieces[i];
            int px = ox + p.x, py = oy + p.y;
            // Skips rows outside the bitmap, and those too far off for the casts to short below. A
            // piece at 500 with height 12, scrolled by 600, ends at -88 and is left out.
            if (py > MHTMLDrawState::kMaxCoord || py + p.height < -MHTMLDrawState::kMaxCoord ||
                py > bm.getSize().height || py + p.height < 0)
                continue;
            // textOut is given a terminated string without a length, so the piece is copied out of
            // the run.
            std::string piece = text.substr(static_cast<std::size_t>(p.textPos), static_cast<std::size_t>(p.count));
            bm.setPenPos(mPoint<short>(static_cast<short>(px), static_cast<short>(py)));
            bm.textOut(piece.c_str(), 0);
            // The underline is the piece's last pixel row and the strike its middle one: rows 11
            // and 6 for a height of 12.
            if (ds.underline)
                bm.fill(colour, mRect<short>(static_cast<short>(px), static_cast<short>(py + p.height - 1),
                                             static_cast<short>(p.width), 1));
            if (ds.strike)
                bm.fill(colour, mRect<short>(static_cast<short>(px), static_cast<short>(py + p.height / 2),
                                             static_cast<short>(p.width), 1));
        }
        bm.setFont(oldFont);
        if (oldFont)
            oldFont->release();
        bm.setTextColor(oldText);
        bm.setBackColor(oldBack);
    }
}

} // namespace Qor::html
