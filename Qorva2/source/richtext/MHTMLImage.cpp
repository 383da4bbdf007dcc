// Images (inline and floating, from the page's archive or the view's
// callbacks) and horizontal rules.
#include <algorithm>
#include <climits>
#include <cstring>

#include "MHTMLDrawState.h"
#include "MHTMLList.h"
#include "MHTMLText.h"
#include "mBitmap.h"
#include "mFile.h"
#include "mSuitCase.h"

namespace Qor::html {

namespace {

// Keeps a number from the page between 0 and kMaxCoord before it goes into any size field.
int limit(int v)
{
    return std::clamp(v, 0, static_cast<int>(MHTMLDrawState::kMaxCoord));
}

} // namespace

MHTMLImgNode::MHTMLImgNode() : MHTMLNode("img", kImg)
{
    align = 0;
    // Without an align attribute the picture takes the default branch in AdjustLine, which rests
    // it on the text's ascent or on the bottom of the line.
    valign = vaBottom;
}

MHTMLImgNode::~MHTMLImgNode()
{
    if (bitmap)
        bitmap->release();
}

// Splits a source into archive name and entry number. "pics/12" gives "pics" and 12, and "12"
// gives an empty name and 12. "pics/a.png" leaves the entry at -1, which makes Load ask the host's
// callback with the whole source.
void MHTMLImgNode::SplitSource(const char* src, std::string& archive, int& e)
{
    std::string s = src ? src : "";
    archive.clear();
    e = -1;
    auto digits = [](std::string const& t) {
        // Nine digits at most, so that atoi cannot overflow an int.
        return !t.empty() && t.size() <= 9 &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::size_t sep = s.find_last_of("/\\");
    if (sep != std::string::npos && digits(s.substr(sep + 1))) {
        archive = s.substr(0, sep);
        e = std::atoi(s.c_str() + sep + 1);
    } else if (digits(s)) {
        e = std::atoi(s.c_str());
    }
}

// Numbers that do not parse, or are zero or negative, leave the field as it was. A later duplicate
// attribute overwrites an earlier one.
void MHTMLImgNode::AddParameter(const char* n, const char* v)
{
    // A -1 means that the word leaves that field alone: "left" and "right" set only the floating
    // side, the others only the vertical alignment.
    static const struct {
        const char* n;
        int a, va;
    } aligns[] = {{"left", 1, -1},
                  {"right", 4, -1},
                  {"top", -1, vaTop},
                  {"texttop", -1, vaTextTop},
                  {"middle", -1, vaMiddle},
                  {"absmiddle", -1, vaAbsMiddle},
                  {"center", -1, vaCenter},
                  {"bottom", -1, vaBottom},
                  {"baseline", -1, vaBaseline},
                  {"absbottom", -1, vaAbsBottom}};
    int num = 0;
    bool pct = false;
    if (SameName(n, "align")) {
        for (auto const& a : aligns)
            if (v && SameName(v, a.n)) {
                if (a.a >= 0)
                    align = a.a;
                if (a.va >= 0)
                    valign = a.va;
            }
    } else if (SameName(n, "border") && htmlParseInt(v, num) && num > 0) {
        border = limit(num);
    } else if (SameName(n, "hspace") && htmlParseInt(v, num) && num > 0) {
        hspace = limit(num);
    } else if (SameName(n, "vspace") && htmlParseInt(v, num) && num > 0) {
        vspace = limit(num);
    } else if (SameName(n, "width") && htmlParseInt(v, num, &pct) && num > 0) {
        widthGiven = true;
        // For a percentage, givenWidth holds the percent number and not pixels; Place turns it
        // into pixels against the current line.
        percentWidth = pct;
        givenWidth = limit(num);
    } else if (SameName(n, "height") && htmlParseInt(v, num) && num > 0) {
        heightGiven = true;
        height = limit(num);
    } else if (SameName(n, "src")) {
        source = v ? v : "";
        SplitSource(source.c_str(), archiveName, entry);
    } else if (!SameName(n, "style")) {
        // A style attribute is dropped here; other names, such as id, go to the base class.
        MHTMLNode::AddParameter(n, v);
    }
}

// A null src matches an image whatever its source; otherwise the source text must be equal, case
// included. Children are searched too, because page content can be folded into the image.
MHTMLNode* MHTMLImgNode::Find(const char* n, const char* src)
{
    if (IsOfType(n) && (!src || source == src))
        return this;
    return FindInChain(firstChild, n, src);
}

// Shares the bitmap by reference count. A null bitmap drops the picture but keeps the present
// size, and sizes given by the page win over the bitmap's own.
void MHTMLImgNode::SetImage(mBitmap* bm)
{
    // The new reference is taken before the old one is released, so that passing the bitmap
    // already held does not destroy it.
    if (bm)
        bm->addRef();
    if (bitmap)
        bitmap->release();
    bitmap = bm;
    // Keeps a later Load from replacing this picture.
    loaded = true;
    if (bm) {
        if (!widthGiven)
            width = bm->getSize().width;
        if (!heightGiven)
            height = bm->getSize().height;
    }
}

void MHTMLImgNode::Load(MHTMLHost* host, MHTMLDrawState& ds)
{
    if (loaded)
        return;
    // Set before the attempt, so that a picture that fails to load is not asked for again at each
    // layout.
    loaded = true;
    mBitmap* bm = nullptr;
    int w = -1, h = -1;
    if (entry < 0) {
        bm = ds.LoadHTMLImage(host, source.c_str(), w, h);
    } else {
        mSuitCase* archive = nullptr;
        bool own = false;
        try {
            if (!archiveName.empty()) {
                // A named archive is opened only when the host allows it and the name passes
                // isPlainName. Otherwise the archive stays null, no bitmap is made and the size
                // falls back to the defaults below.
                if (host && host->trustsArchiveNames() &&
                    mFSEntry::isPlainName(archiveName.c_str(), archiveName.size())) {
                    archive = new mSuitCase(archiveName.c_str());
                    own = true;
                }
            } else {
                archive = ds.pageArchive;
            }
            // The index and the entry's type are tested before anything is decoded. An exception
            // in here counts as having no picture.
            if (archive && archive->validIndex(entry) &&
                mSuitCase::isPictureType(static_cast<std::uint16_t>(archive->getType(entry))))
                bm = archive->loadBitmap(entry, false);
        } catch (...) {
            bm = nullptr;
        }
        // Only an archive opened here is deleted; the page's archive is borrowed from the draw
        // state. This stands after the catch so that it also runs when loading threw.
        if (own)
            delete archive;
    }
    // SetImage takes a reference of its own, so the one that came with the loaded bitmap is given
    // back.
    if (bm) {
        SetImage(bm);
        bm->release();
    }
    // A width still below zero was set neither by the page nor by a bitmap. The size reported by
    // the callback is used then, or 20 pixels if there is none; the height works the same way.
    if (!widthGiven && width < 0)
        width = w > 0 ? limit(w) : 20;
    if (!heightGiven && height < 0)
        height = h > 0 ? limit(h) : 20;
}

// Replaces the link record of an earlier layout. The area covers the picture without its border
// and spacing, so x, y and the offsets must be final before this is called.
void MHTMLImgNode::MakeLink(MHTMLDrawState& ds)
{
    link.reset(ds.GetLink(x + leftOffset, y + topOffset, computedWidth, height));
}

// Inline pictures take their place on the current line. Floating ones (align 1 left, 4 right)
// reserve a band at the side, which can only be done at the start of a line.
void MHTMLImgNode::Place(MHTMLHost* host, MHTMLDrawState& ds, bool stored)
{
    x = ds.x;
    y = ds.y;
    // A percentage is taken of the current line: 50 on a line of 400 gives 200 pixels.
    computedWidth = percentWidth ? ds.GetCurrentWidth(false) * givenWidth / 100 : (widthGiven ? givenWidth : width);
    bool atStart = ds.IsStartOfLine();
    // Leading space is left out at the start of a line. With border 2 and hspace 5, leftOffset is
    // 7 and hExtra 14 within a line, but 2 and 9 at its start.
    leftOffset = border + (atStart ? 0 : hspace);
    topOffset = border + (ds.ignoreParagraph ? 0 : vspace);
    hExtra = leftOffset + border + hspace;
    vExtra = border + topOffset + vspace;
    if (align != 1 && align != 4) {
        // A picture too wide for the line moves to a new one, but not when it already stands at
        // the start, where a new line would gain nothing.
        if (computedWidth > ds.GetCurrentWidth(false) && !atStart) {
            ds.StartNewLine(host, this, 0);
            ds.y = MHTMLDrawState::Clamp(ds.y + ds.previousLineHeight);
            x = ds.x;
            y = ds.y;
            // The new line may have another width, so the percentage is taken again.
            if (percentWidth)
                computedWidth = ds.GetCurrentWidth(false) * givenWidth / 100;
        }
        MakeLink(ds);
        // Only the height is reported now. The vertical shift has to wait for AdjustLine, when the
        // height of the whole line is known.
        ds.SetPictLineHeight(height + vExtra, valign);
        ds.x = MHTMLDrawState::Clamp(ds.x + computedWidth + hExtra);
        return;
    }
    // A float met in the middle of a line is handed to the draw state and placed later. The host
    // is remembered because PlaceStored is called without one.
    if (!atStart) {
        delayedHost = host;
        ds.StoreImage(this);
        return;
    }
    (void)stored;
    int w = computedWidth + hExtra;
    ds.x = MHTMLDrawState::Clamp(ds.x + w);
    // Reserves the band from y to the bottom of the picture with its spacing, on the left for
    // align 1 and on the right otherwise.
    ds.AddIndent(w, y, y + height + vExtra, align == 1);
    if (align == 4)
        x = ds.GetRightEdge(y) + hspace;
    ds.ResetX();
    MakeLink(ds);
}

// Must be called at the start of a line; anywhere else Place would only store the image again.
void MHTMLImgNode::PlaceStored(MHTMLDrawState& ds)
{
    Place(delayedHost, ds, true);
}

// Load comes first because Place needs the width and height it settles.
void MHTMLImgNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    Load(host, ds);
    Place(host, ds, false);
    // A percentage picture reports a minimum of 1, so that its present width does not keep its
    // container from getting narrower.
    int w = percentWidth ? 1 : computedWidth + hExtra;
    if (parent)
        parent->SetWidths(w, percentWidth ? computedWidth : w, true);
    ds.SetUseEmptyText(false);
    // What a page folds into the image follows it.
    CalculateDisplayChildren(host, rect, ds);
}

// Runs over a finished line to shift what stands on it. It tests no end mark (index 1), since
// Place starts lines only with index 0.
bool MHTMLImgNode::AdjustLine(MHTMLDrawState& ds, int dx, int dy)
{
    if (ds.ShouldStopAdjusting(this, 0))
        return false;
    ds.ShouldStartAdjusting(this, 0);
    if (ds.adjusting) {
        bool floating = align == 1 || align == 4;
        int lineH = ds.adjustHeight;
        int down = 0;
        // With a line height of 40, a picture height of 20 and no extra space, the middle values
        // shift by 10 and absbottom by 20. The default with an ascent of 30 shifts by 10. Block
        // alignment causes no vertical shift.
        if (!ds.blockAlign && height + vExtra < lineH) {
            switch (valign) {
            case vaTop:
            case vaTextTop:
                break;
            case vaMiddle:
            case vaAbsMiddle:
            case vaCenter:
                down = (lineH + vExtra - height) / 2;
                break;
            case vaAbsBottom:
                down = lineH - height;
                break;
            default:
                down = (ds.lineAscent >= height ? ds.lineAscent - height : lineH - height) - vExtra;
                break;
            }
        }
        // A float was placed against its edge, so aligning the line's text does not move it
        // sideways.
        int mx = floating ? 0 : dx;
        x += mx;
        y += down;
        // The link area has to move with the picture, or clicks would land beside it.
        if (link) {
            link->area.x = static_cast<short>(MHTMLDrawState::Clamp(link->area.x + mx));
            link->area.y = static_cast<short>(MHTMLDrawState::Clamp(link->area.y + down));
        }
    }
    return AdjustChain(firstChild, ds, dx, dy);
}

bool MHTMLImgNode::Position(int& py) const
{
    py = y;
    return true;
}

void MHTMLImgNode::VAlign(int dy)
{
    y += dy;
    if (link)
        link->area.y = static_cast<short>(MHTMLDrawState::Clamp(link->area.y + dy));
    VAlignChildren(dy);
}

// The records stay owned by the node; the pointers last until the next MakeLink or the node's end.
void MHTMLImgNode::CollectLinks(std::vector<HTMLLinkRec*>& links)
{
    if (link)
        links.push_back(link.get());
    GetLinksChain(firstChild, links);
}

void MHTMLImgNode::Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    int ox = rect.x - (host ? host->scrollX() : 0) + x;
    int oy = rect.y - (host ? host->scrollY() : 0) + y;
    auto s = [](int v) { return static_cast<short>(MHTMLDrawState::Clamp(v)); };
    // A filled block, larger than the picture by the border on each side, is painted first and the
    // picture goes over it. Border 2 around 100 by 50 fills 104 by 54.
    if (border > 0)
        bm.fill(borderColour, mRect<short>(s(ox + leftOffset - border), s(oy + topOffset - border),
                                           s(computedWidth + 2 * border), s(height + 2 * border)));
    if (bitmap) {
        // The picture is not scaled: a smaller box shows its top left part, a larger one is not
        // filled.
        mSize<short> sz(s(std::min<int>(computedWidth, bitmap->getSize().width)),
                        s(std::min<int>(height, bitmap->getSize().height)));
        bm.copyFrom(*bitmap, mPoint<short>(0, 0), mPoint<short>(s(ox + leftOffset), s(oy + topOffset)), sz);
    }
    DisplayChildren(host, bm, rect, ds);
}

// ---- rules ------------------------------------------------------------------------------

MHTMLHrNode::MHTMLHrNode() : MHTMLNode("hr", kHr)
{
    // 2 is centred, 4 is right; Layout puts other values at the left.
    align = 2;
}

void MHTMLHrNode::AddParameter(const char* n, const char* v)
{
    int num = 0;
    bool pct = false;
    if (SameName(n, "align")) {
        align = htmlAlignValue(v);
        if (v && SameName(v, "left"))
            align = 1;
    } else if (SameName(n, "noshade")) {
        shaded = false;
    } else if (SameName(n, "size") && htmlParseInt(v, num)) {
        // At least 2 pixels, so that the shaded form has separate top and bottom rows.
        thickness = num <= 1 ? 2 : limit(num);
    } else if (SameName(n, "width") && htmlParseInt(v, num, &pct)) {
        // A negative number becomes 0 here, so a width below zero keeps meaning "not given" in
        // Layout.
        givenWidth = limit(num);
        percent = pct;
    } else {
        MHTMLNode::AddParameter(n, v);
    }
}

void MHTMLHrNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    bool atStart = ds.IsStartOfLine();
    ds.StartNewLine(host, this, 0);
    // Only a line with something on it needs its height added before the rule starts.
    if (!atStart)
        ds.y = MHTMLDrawState::Clamp(ds.y + ds.previousLineHeight);
    // Leaves 2 pixels above the rule and 2 below. From y 100 with thickness 2, the rule covers 102
    // and 103 and the text goes on at 106.
    top = ds.y + 2;
    int base = ds.GetCurrentWidth(false);
    ruleWidth = givenWidth < 0 ? base : (percent ? base * givenWidth / 100 : givenWidth);
    int free = std::max(0, base - ruleWidth);
    // On a line of 400 a rule of 50 percent is 200 wide; centred, it starts 100 pixels after the
    // indent.
    left = ds.GetIndent(true, ds.y) + (align == 4 ? free : (align == 2 ? free / 2 : 0));
    ds.StartNewLine(host, this, 1);
    ds.y = MHTMLDrawState::Clamp(ds.y + thickness + 4);
    CalculateDisplayChildren(host, rect, ds);
}

bool MHTMLHrNode::AdjustLine(MHTMLDrawState& ds, int dx, int dy)
{
    // Layout has already aligned the rule within its line, so only a shift of the whole block
    // moves it.
    if (ds.blockAlign && ds.adjusting)
        left += dx;
    return MHTMLNode::AdjustLine(ds, dx, dy);
}

bool MHTMLHrNode::Position(int& py) const
{
    py = top;
    return true;
}

void MHTMLHrNode::VAlign(int dy)
{
    top += dy;
    VAlignChildren(dy);
}

void MHTMLHrNode::Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    auto s = [](int v) { return static_cast<short>(MHTMLDrawState::Clamp(v)); };
    int ox = rect.x - (host ? host->scrollX() : 0) + left;
    int oy = rect.y - (host ? host->scrollY() : 0) + top;
    const mColorSpec grey(0xFF808080u), light(0xFFC0C0C0u);
    // Shaded means grey top and left edges with light bottom and right ones. Otherwise it is a
    // solid bar with round ends: for width 100 and thickness 10, circles at 0 and 90 and a fill
    // from 5 to 95.
    if (shaded) {
        bm.fill(grey, mRect<short>(s(ox), s(oy), s(ruleWidth), 1));
        bm.fill(grey, mRect<short>(s(ox), s(oy), 1, s(thickness)));
        bm.fill(light, mRect<short>(s(ox), s(oy + thickness - 1), s(ruleWidth), 1));
        bm.fill(light, mRect<short>(s(ox + ruleWidth - 1), s(oy), 1, s(thickness)));
    } else {
        bm.ellipse(mRect<short>(s(ox), s(oy), s(thickness), s(thickness)), &grey);
        bm.ellipse(mRect<short>(s(ox + ruleWidth - thickness), s(oy), s(thickness), s(thickness)), &grey);
        bm.fill(grey, mRect<short>(s(ox + thickness / 2), s(oy), s(ruleWidth - thickness), s(thickness)));
    }
    DisplayChildren(host, bm, rect, ds);
}

} // namespace Qor::html
