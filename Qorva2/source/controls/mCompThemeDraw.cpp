// The composite theme's image means (nine-piece frames, stretched pieces,
// the gradient fill, swatch colours) and the drawing of dialogs, buttons,
// check boxes, radio buttons, statics, groups and the edit family.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "compThemeRecords.h"
#include "mAlphaMap.h"
#include "mDialog2.h"
#include "mEnhEditCtl.h"
#include "mFont.h"
#include "mLnStyle.h"
#include "mSuitCase.h"

namespace Qor {

using namespace comptheme;

namespace {

// A piece loaded cached for the length of one drawing step.
struct piece {
    // Takes one reference to the archive's picture, which the destructor gives back, also when an
    // exception ends the drawing step.
    piece(mSuitCase* a, int entry) : image(a->loadBitmap(entry, true)) {}
    ~piece() { image->release(); }
    // A copy would release the same reference a second time.
    piece(piece const&) = delete;
    piece& operator=(piece const&) = delete;
    short w() const { return image->getSize().width; }
    short h() const { return image->getSize().height; }
    mBitmap* image;
};

char const* textOf(mCtl* ctl)
{
    // A null text becomes an empty string, so callers can test the first character without a null
    // check.
    char const* t = ctl->getText();
    return t ? t : "";
}

} // namespace

// Reads a colour from the top row of a picture, where x selects the column. Most callers pass the
// control's state: entry 25 with x = 2 is the text colour of a disabled, unselected push button.
mColorSpec mCompTheme::swatch(int entry, int x)
{
    piece p(archive, entry);
    // Swatches come with downloaded archives: a pixel past the picture is
    // opaque black rather than a read outside it.
    if (x < 0 || x >= p.w() || p.h() < 1)
        return mColorSpec(0xFF000000u);
    return p.image->getPixel(mPoint<short>(s16(x), 0));
}

// Makes a 16-bit picture with an alpha plane of the same size. The local reference to the plane is
// dropped on success and on failure alike; the caller owns the returned bitmap.
mBitmap* mCompTheme::newImage(mSize<short> const& size)
{
    auto* plane = new mAlphaMap(size, nullptr);
    mBitmap* b = nullptr;
    try {
        b = mBitmap::create(size, mBitmap::pf16Bit, nullptr, nullptr, plane);
    } catch (...) {
        plane->release();
        throw;
    }
    plane->release();
    return b;
}

namespace {

mBitmap* stretchCopy(mBitmap const& src, mSize<short> const& size)
{
    mTrap t;
    t.bottom = size.height;
    // Equal right edges at top and bottom make the shape a plain rectangle of the wanted size.
    t.topRight = t.bottomRight = size.width;
    return mBitmap::create(src, t, 0);
}

// The piece drawn stretched into r of the target.
void stretchInto(mBitmap& target, mBitmap const& src, mRect<short> const& r)
{
    // A middle piece gets a zero or negative width when the end pieces fill a narrow control; it
    // is then left out.
    if (r.width <= 0 || r.height <= 0)
        return;
    mBitmap* s = stretchCopy(src, r.size());
    copyAt(target, *s, r.origin());
    s->release();
}

// Scaled into r (inside a frame): the factory's rectangle mapping.
void scaleInto(mBitmap& target, mBitmap const& src, mRect<short> const& r)
{
    if (r.width <= 0 || r.height <= 0)
        return;
    mBitmap* s = mBitmap::create(src, r, 0);
    copyAt(target, *s, r.origin());
    s->release();
}

void tileInto(mBitmap& target, mBitmap const& src, mRect<short> const& r)
{
    if (r.width <= 0 || r.height <= 0)
        return;
    target.tileCopy(src, r, mPoint<short>());
}

void edgeInto(mBitmap& target, mBitmap const& src, mRect<short> const& r, bool scaled)
{
    if (scaled)
        scaleInto(target, src, r);
    else
        tileInto(target, src, r);
}

} // namespace

// The piece itself is released on return, while the stretched copy belongs to the caller, who must
// release it.
mBitmap* mCompTheme::stretched(int entry, mSize<short> const& size)
{
    piece p(archive, entry);
    return stretchCopy(*p.image, size);
}

// Draws a frame from entry numbers that run anticlockwise from the top left corner: 0 top left, 1
// left, 2 bottom left, 3 bottom, 4 bottom right, 5 right, 6 top right, 7 top, 8 centre. Corners
// keep their size; the edges between them are scaled or tiled as the three flags say.
void mCompTheme::stdFrameRect(mBitmap* target, mRect<short> const& r, int const* parts, bool topScaled,
                              bool bottomScaled, bool sidesScaled)
{
    mBitmap& t = *target;
    // The centre is tiled over the whole rectangle first, so the border pieces have to come after
    // it to lie on top. An entry of 0 or less leaves the interior as it was.
    if (parts[8] > 0)
        tileInto(t, *piece(archive, parts[8]).image, r);
    piece tl(archive, parts[0]), l(archive, parts[1]), bl(archive, parts[2]), b(archive, parts[3]);
    piece br(archive, parts[4]), rt(archive, parts[5]), tr(archive, parts[6]), top(archive, parts[7]);
    copyAt(t, *tl.image, r.origin());
    int x = r.x + tl.w();
    // The top edge fills what the corners leave: with r 100 wide at x = 0, a left corner of 10 and
    // a right corner of 12, it starts at 10 and is 78 wide.
    edgeInto(t, *top.image, mRect<short>(s16(x), r.y, s16(r.right() - x - tr.w()), top.h()), topScaled);
    copyAt(t, *tr.image, mPoint<short>(s16(r.right() - tr.w()), r.y));
    copyAt(t, *bl.image, mPoint<short>(r.x, s16(r.bottom() - bl.h())));
    // Both side edges start at this height, taken from the top left corner, so the pieces are
    // expected to have top corners of equal height.
    int y = r.y + tl.h();
    mRect<short> left(r.x, s16(y), l.w(), s16(r.bottom() - y - bl.h()));
    edgeInto(t, *l.image, left, sidesScaled);
    copyAt(t, *br.image, mPoint<short>(s16(r.right() - br.w()), s16(r.bottom() - br.h())));
    mRect<short> right(s16(r.right() - rt.w()), s16(y), rt.w(), s16(r.bottom() - y - br.h()));
    edgeInto(t, *rt.image, right, sidesScaled);
    mRect<short> bottom(s16(r.x + tl.w()), s16(r.bottom() - b.h()), 0, b.h());
    // The width is set afterwards because it depends on the rectangle's own x: it runs from the
    // bottom left start to the bottom right corner.
    bottom.width = s16(r.right() - br.w() - bottom.x);
    edgeInto(t, *b.image, bottom, bottomScaled);
}

namespace {

// The red, green and blue of a strip pixel; 16-bit channels widen as
// v x 8 + 7.
void stripRGB(mBitmap const& strip, unsigned char const* row, int x, double* rgb)
{
    // A 5-bit channel of 0 becomes 7 and one of 31 becomes 255, so the brightest value reaches the
    // full range. Copying with memcpy avoids any demand on the row's alignment.
    if (strip.getPixelFormat() == mBitmap::pf16Bit) {
        std::uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        rgb[0] = ((v >> 10) & 31) * 8 + 7;
        rgb[1] = ((v >> 5) & 31) * 8 + 7;
        rgb[2] = (v & 31) * 8 + 7;
    } else {
        std::uint32_t v;
        std::memcpy(&v, row + x * 4, 4);
        rgb[0] = (v >> 16) & 0xFF;
        rgb[1] = (v >> 8) & 0xFF;
        rgb[2] = v & 0xFF;
    }
}

// Divides the weighted sums by the total weight, rounds to the nearest whole number and packs red,
// green and blue under an alpha of 255. A sum of 301 with a weight of 2 gives 150.5, which is
// stored as 151.
std::uint32_t channelsToPixel(double const* sum, double weight)
{
    std::uint32_t out = 0xFF000000u;
    for (int c = 0; c < 3; c++) {
        double v = std::floor(sum[c] / weight + 0.5);
        out |= static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)) << (16 - 8 * c);
    }
    return out;
}

// One strip row resampled to `width` output colours.
void resampleRow(mBitmap const& strip, unsigned char const* row, int width, std::uint32_t* out)
{
    int sw = strip.getSize().width;
    // The number of strip pixels that one output pixel covers: 7 strip pixels on a width of 4 give
    // 1.75. The width must be above zero, which gradientFillRect makes sure of.
    double step = static_cast<double>(sw) / width;
    double u = 0;
    for (int j = 0; j < width; j++, u += step) {
        double end = u + step;
        double rgb[3], sum[3] = {0, 0, 0};
        // u grows by repeated addition, so rounding may carry it up to the strip's end; the limit
        // keeps the index on the last pixel.
        int first = std::min(static_cast<int>(std::floor(u)), sw - 1);
        // The whole span lies inside one strip pixel, as happens when the strip is enlarged, so
        // there is nothing to average.
        if (std::floor(u) == std::floor(end)) {
            stripRGB(strip, row, first, rgb);
            out[j] = channelsToPixel(rgb, 1);
            continue;
        }
        // The next pixel border after u. The small addend moves a u that is already whole on to
        // the following border, so the first pixel gets a weight of 1 instead of 0.
        double m = std::ceil(u + 0.00001);
        double weight = m - u;
        stripRGB(strip, row, first, rgb);
        for (int c = 0; c < 3; c++)
            sum[c] = rgb[c] * weight;
        // Adds the remaining pixels by the share covered. For u = 1.75 and end = 3.5, pixel 1 has
        // weight 0.25, pixel 2 adds 1 and pixel 3 adds 0.5, together 1.75, the step itself.
        while (end > m) {
            double w = std::min(1.0, end - m);
            int ix = std::min(static_cast<int>(std::floor(m + 0.00001)), sw - 1);
            stripRGB(strip, row, ix, rgb);
            for (int c = 0; c < 3; c++)
                sum[c] += rgb[c] * w;
            weight += w;
            m += 1;
        }
        out[j] = channelsToPixel(sum, weight);
    }
}

} // namespace

void mCompTheme::gradientFillRect(mBitmap* target, mRect<short> const& rect, mBitmap* strip)
{
    // Only 16-bit and 32-bit strips can be read by stripRGB, and the rows are written as 32-bit
    // pixels, so other formats of strip or target leave the target untouched.
    mSize<short> ss = strip ? strip->getSize() : mSize<short>();
    bool usable = strip && (strip->getPixelFormat() == mBitmap::pf16Bit || strip->getPixelFormat() == mBitmap::pf32Bit);
    // A strip from an archive may be empty: then there is nothing to fill.
    if (!usable || ss.width <= 0 || ss.height <= 0 || !target || target->getPixelFormat() != mBitmap::pf32Bit)
        return;
    mRect<short> r = rect;
    // An intersection that is not empty also proves that rect.width is above zero, on which the
    // buffer size and the resampling rely.
    r &= mRect<short>(target->getSize());
    if (r.isEmpty())
        return;
    // Rows are resampled from the whole rectangle's width, then clipped.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(ss.height) * rect.width);
    strip->lock();
    auto const* sdata = static_cast<unsigned char const*>(strip->getData());
    for (int i = 0; i < ss.height; i++)
        resampleRow(*strip, sdata + static_cast<std::size_t>(i) * strip->getStride(), rect.width,
                    rows.data() + static_cast<std::size_t>(i) * rect.width);
    strip->unlock();
    target->lock();
    auto* tdata = static_cast<unsigned char*>(target->getData());
    for (int y = r.y; y < r.bottom(); y++) {
        // The strip repeats downwards from the top of the unclipped rectangle, so clipping does
        // not shift the pattern: with a strip 8 high, the row 10 below rect.y takes strip row 2.
        // The difference cannot be negative, since r lies within rect.
        std::uint32_t const* src = rows.data() + static_cast<std::size_t>((y - rect.y) % ss.height) * rect.width;
        auto* dst = tdata + static_cast<std::size_t>(y) * target->getStride();
        for (int x = r.x; x < r.right(); x++)
            std::memcpy(dst + x * 4, &src[x - rect.x], 4);
    }
    target->unlock();
    target->setAlphaInUse(true);
}

// --- dialogs -----------------------------------------------------------------------------

namespace {

int const oldFrameParts[9] = {2, 3, 4, 5, 6, 7, 8, 9, 10};

} // namespace

// Builds the complete dialog picture, from frame and interior to close box and title text, for one
// active state. The caller owns the result; if a step throws, the picture is released before the
// exception goes on.
mBitmap* mCompTheme::createDlgImage(mDialog* dlg, mSize<short> const& size, int style, bool active,
                                    mRect<short> const& closeRect)
{
    // 32-bit pixels are needed because gradientFillRect writes to no other format. Starting from
    // alpha 0 leaves places that no piece covers transparent.
    mBitmap* image = mBitmap::create(size, mColorSpec(0), mBitmap::pf32Bit, nullptr);
    image->setAlphaInUse(true);
    try {
        mRect<short> f(size);
        int parts[9];
        std::copy(std::begin(oldFrameParts), std::end(oldFrameParts), parts);
        // With switches[2] set, the title is part of the frame: three consecutive entries replace
        // the top left corner, the top edge and the top right corner. An active dialog of style 0
        // uses 169, 170 and 171, an inactive one 172 to 174; style 1 uses 175 to 177 or 178 to
        // 180.
        if (switches[2] && style != 2) {
            int base = style == 0 ? (active ? 169 : 172) : (active ? 175 : 178);
            parts[0] = base;
            parts[7] = base + 1;
            parts[6] = base + 2;
        } else if (style == 0) {
            piece title(archive, active ? 0 : 1);
            stretchInto(*image, *title.image, mRect<short>(0, 0, size.width, title.h()));
            // The title picture spans the full width on its own, so the frame begins below it and
            // loses that height.
            f.y = title.h();
            f.height = s16(f.height - title.h());
        }
        // The gradient drawn below takes the place of the tiled centre, so stdFrameRect is told to
        // skip the centre.
        if (switches[3])
            parts[8] = -1;
        stdFrameRect(image, f, parts, true, switches[0], switches[1]);
        if (switches[3]) {
            f -= dlg->getInsets();
            mBitmap* strip = archive->loadBitmap(187, false);
            gradientFillRect(image, f, strip);
            strip->release();
        }
        if (headerPresent && (dlg->getAttrib() & 0x80)) {
            int base = style == 0 ? 181 : 184;
            // Inactive wins over pressed: for style 0 the entries are 181 normal, 182 pressed and
            // 183 inactive, and for other styles 184 to 186 in the same order.
            int entry = !active ? base + 2 : (dlg->getAttrib() & mDialog::daClosePressed) ? base + 1 : base;
            copyAt(*image, *piece(archive, entry).image, closeRect.origin());
        }
        char const* text = textOf(dlg);
        if (style == 0 && *text) {
            fontScope fs(*image, archive->loadFont(12, true));
            mFont* font = image->getFont();
            mInset<short> in = dlg->getInsets();
            image->setTextColor(swatch(11, active ? 0 : 1));
            image->setBackColor(mColorSpec());
            // The text starts at least 5 pixels from the left edge and is centred in the top inset
            // by its ascent, then moved by the header's offsets. An inset of 24 and an ascent of
            // 12 give y = 6 before header[9] is added.
            int x = std::max<int>(in.left, 5) + header[8];
            int y = (in.top - (font ? font->getAscent() : 0)) / 2 + header[9];
            image->setPenPos(mPoint<short>(s16(x), s16(y)));
            image->textOut(text, 0);
        }
    } catch (...) {
        image->release();
        throw;
    }
    return image;
}

void mCompTheme::renderDlg(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    auto* dlg = dynamic_cast<mDialog*>(ctl);
    auto* r = recordOf<compDlgThemeData>(ctl);
    if (!dlg || !r || !ctl->isVisible() || ctl->getColor().alpha() == 0)
        return;
    // The children are shifted once for each record; without the flag each repaint would push them
    // further. The title style selects the vertical offset, starting at header[1].
    if (!r->childrenMoved) {
        r->childrenMoved = true;
        childAdjustIter move(mPoint<short>(s16(header[0]), s16(header[1 + r->titleStyle])));
        dlg->iterateChildren(move, nullptr, false);
    }
    bool active = ctl->isSelected();
    // Here slot 0 is the active picture and slot 1 the inactive one, the reverse of what
    // imageIndex would give.
    mBitmap*& slot = r->images[active ? 0 : 1];
    if (!slot)
        slot = createDlgImage(dlg, r->size, r->titleStyle, active, r->closeRect);
    auto* framed = dynamic_cast<mDialog2*>(dlg);
    mPoint<short> at = framed ? framed->getFramePos(false) : ctl->getPosition();
    copyAt(b, *slot, plus(at, o));
}

// --- push buttons --------------------------------------------------------------------------

mBitmap* mCompTheme::createPButImage(int ix, compPBData* r, char const* text)
{
    mBitmap* image = newImage(r->size);
    try {
        // Each state owns three consecutive entries, so state 2 starts at 13 + 6 = 19. Index 4 is
        // not a control state but stands for the focus picture at 189 to 191, which carries no
        // text.
        int base = ix == 4 ? 189 : 13 + 3 * ix;
        piece l(archive, base), m(archive, base + 1), rt(archive, base + 2);
        short w = r->size.width, h = r->size.height;
        stretchInto(*image, *l.image, mRect<short>(0, 0, l.w(), h));
        stretchInto(*image, *m.image, mRect<short>(l.w(), 0, s16(w - l.w() - rt.w()), h));
        stretchInto(*image, *rt.image, mRect<short>(s16(w - rt.w()), 0, rt.w(), h));
        if (ix == 4 || !text || !*text)
            return image;
        fontScope fs(*image, archive->loadFont(26, true));
        mFont* font = image->getFont();
        image->setTextColor(swatch(25, ix));
        image->setBackColor(mColorSpec());
        mRect<short> box(r->size);
        // The first call measures and leaves the text's extent in box, from which y is worked out:
        // a height of 30, a descent of 4 and a text height of 14 give y = 10. The second call
        // draws with a copy, so box still holds the measured position for the underline.
        image->textOut(text, box, mBitmap::tjCentre, true, 1);
        box.y = s16((h + (font ? font->getDescent() : 0) - box.height) / 2);
        mRect<short> drawn = box;
        image->textOut(text, drawn, mBitmap::tjCentre, false, 1);
        // Needed only when the theme has no focus pictures. The points are relative to the
        // button's picture; renderPushButton adds the position on the target.
        if (!r->focusImages) {
            r->underlineStart = mPoint<short>(box.x, box.bottom());
            r->underlineEnd = mPoint<short>(box.right(), box.bottom());
        }
    } catch (...) {
        image->release();
        throw;
    }
    return image;
}

void mCompTheme::renderPushButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    auto* r = recordOf<compPBData>(ctl);
    if (!r || !ctl->isVisible())
        return;
    int ix = imageIndex(ctl);
    // Each state is drawn on first use and then copied from its slot until the record releases its
    // images.
    if (!r->images[ix])
        r->images[ix] = createPButImage(ix, r, textOf(ctl));
    mPoint<short> p = plus(ctl->getPosition(), o);
    copyAt(b, *r->images[ix], p);
    // Without text there is neither a focus picture nor an underline.
    if (!*textOf(ctl) || !(ctl->getAttrib() & mCtl::caFocused))
        return;
    if (r->focusImages) {
        // One focus picture serves all four states and is laid over the state's picture.
        if (!r->focusImage)
            r->focusImage = createPButImage(4, r, nullptr);
        copyAt(b, *r->focusImage, p);
        return;
    }
    solidLine(b, plus(r->underlineStart, p), plus(r->underlineEnd, p), swatch(25, ix));
}

// --- check boxes and radio buttons ----------------------------------------------------------

namespace {

// The font entry for the label and the entry of the mark for state 0; the marks of the other
// states follow it.
struct markLook {
    int font, mark;
};

} // namespace

// Draws the mark and label of a check box or radio button into one picture for state ix. The
// caller owns the result.
static mBitmap* markedImage(mCompTheme* theme, int ix, mCtl* ctl, comp2StateTData* r, markLook look)
{
    mBitmap* image = mCompTheme::newImage(ctl->getSize());
    try {
        mPoint<short> pos = ctl->getPosition();
        mRect<short> mark = r->mark, label = r->label;
        // The record keeps mark and label in the same coordinates as the control's position, while
        // the picture starts at 0, 0. A control at x = 50 with its mark at x = 54 gets it drawn at
        // 4.
        mark.x = s16(mark.x - pos.x);
        mark.y = s16(mark.y - pos.y);
        label.x = s16(label.x - pos.x);
        label.y = s16(label.y - pos.y);
        mBitmap* m = theme->getArchive()->loadBitmap(look.mark + ix, true);
        copyAt(*image, *m, mark.origin());
        m->release();
        char const* t = textOf(ctl);
        if (*t) {
            fontScope fs(*image, theme->getArchive()->loadFont(look.font, true));
            image->setTextColor(theme->swatch(37, ix));
            image->setBackColor(mColorSpec());
            image->setPenPos(label.origin());
            image->textOut(t, 1);
            // Kept relative to the picture, and set only when there is a label; renderMarked
            // likewise draws the underline only for a control with text.
            r->underlineStart = mPoint<short>(label.x, label.bottom());
            r->underlineEnd = mPoint<short>(label.right(), label.bottom());
        }
    } catch (...) {
        image->release();
        throw;
    }
    return image;
}

mBitmap* mCompTheme::create2StateImg(int ix, mCtl* button)
{
    auto* r = recordOf<comp2StateTData>(button);
    // Marks come from entries 33 to 36. Without a record there is nothing to lay out, and the null
    // result makes renderMarked skip the control.
    return r ? markedImage(this, ix, button, r, {38, 33}) : nullptr;
}

mBitmap* mCompTheme::createRadioImg(int ix, mCtl* button)
{
    auto* r = recordOf<compRadioTData>(button);
    // Differs from create2StateImg in the record type, the label font and the marks, entries 27 to
    // 30; the label colour comes from swatch 37 for both.
    return r ? markedImage(this, ix, button, r, {32, 27}) : nullptr;
}

namespace {

void renderMarked(mCompTheme* theme, mCtl* ctl, comp2StateTData* r, mBitmap& b, mPoint<short> const& o, bool radio)
{
    if (!r || !ctl->isVisible())
        return;
    int ix = mCompTheme::imageIndex(ctl);
    if (!r->images[ix])
        r->images[ix] = radio ? theme->createRadioImg(ix, ctl) : theme->create2StateImg(ix, ctl);
    if (!r->images[ix])
        return;
    mPoint<short> p = plus(ctl->getPosition(), o);
    copyAt(b, *r->images[ix], p);
    if (*textOf(ctl) && (ctl->getAttrib() & mCtl::caFocused))
        mStdTheme::solidLine(b, plus(r->underlineStart, p), plus(r->underlineEnd, p), theme->swatch(37, ix));
}

} // namespace

void mCompTheme::render2StateButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    renderMarked(this, ctl, recordOf<comp2StateTData>(ctl), b, o, false);
}

void mCompTheme::renderRadioButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    renderMarked(this, ctl, recordOf<compRadioTData>(ctl), b, o, true);
}

// --- statics, groups, the edit family ------------------------------------------------------

void mCompTheme::renderStatic(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    auto* r = recordOf<compStatTData>(ctl);
    // A group's record can also be found as a static's, so it is turned away here and left to
    // renderGroup.
    if (!r || dynamic_cast<compGrpTData*>(r) || !ctl->isVisible())
        return;
    int ix = imageIndex(ctl);
    if (!r->images[ix]) {
        mBitmap* image = newImage(ctl->getSize());
        try {
            fontScope fs(*image, archive->loadFont(120, true));
            std::uint32_t a = ctl->getAttrib();
            image->setTextColor(swatch(119, ix));
            // With attribute 0x4 the background takes column 5 of the swatch whose columns 0 to 3
            // hold the text colours of the states.
            image->setBackColor((a & 0x4) ? swatch(119, 5) : mColorSpec());
            mRect<short> box(ctl->getSize());
            if (a & 0x10) {
                mFont* f = image->getFont();
                // Attribute 0x10 keeps the text off both sides by a quarter of the width of an M,
                // but at least 1 pixel: an M of 14 gives 3 on each side, so the box loses 6.
                short m = s16(std::max(1, (f ? f->getWidth("M", 1, 0) : 0) / 4));
                box.x = s16(box.x + m);
                box.width = s16(box.width - 2 * m);
            }
            // Right alignment wins when both 0x1 and 0x2 are set.
            auto j = (a & 0x1) ? mBitmap::tjRight : (a & 0x2) ? mBitmap::tjCentre : mBitmap::tjLeft;
            image->textOut(textOf(ctl), box, j, false, 1);
        } catch (...) {
            image->release();
            throw;
        }
        r->images[ix] = image;
    }
    copyAt(b, *r->images[ix], plus(ctl->getPosition(), o));
}

void mCompTheme::renderGroup(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    auto* r = recordOf<compGrpTData>(ctl);
    if (!ctl->isVisible() || !(ctl->getAttrib() & 0x1) || !r)
        return;
    // Slot 0 serves the group in any state; imageIndex only chooses the title colour at the time
    // the picture is built.
    if (!r->images[0]) {
        static int const groupParts[9] = {121, 122, 123, 124, 125, 126, 127, 128, -1};
        mSize<short> size = ctl->getSize();
        mBitmap* image = newImage(size);
        try {
            fontScope fs(*image, archive->loadFont(130, true));
            mFont* f = image->getFont();
            int fh = f ? f->getHeight() : 0;
            mRect<short> frame(size);
            // Lowering the frame by half the font height lets its top edge run behind the middle
            // of the title: a height of 14 moves it down by 7.
            frame.y = s16(fh / 2);
            frame.height = s16(frame.height - fh / 2);
            stdFrameRect(image, frame, groupParts, false, false, false);
            char const* t = textOf(ctl);
            if (*t) {
                // The gap starts where the top left corner ends and is 8 wider than the text,
                // which begins at d + 4, leaving 4 pixels free on either side.
                int d = pictureSize(121).width;
                int tw = f ? f->getWidth(t, static_cast<int>(std::strlen(t)), 1) : 0;
                // The gap in the top edge stops at the image's edge.
                unsigned char* alpha = image->getAlphaData();
                int x1 = std::min<int>(d + tw + 8, size.width), y1 = std::min<int>(fh, size.height);
                // Zero alpha wipes out the edge already drawn, so this has to come after
                // stdFrameRect and before the text. The plane is addressed as one byte per pixel
                // in rows of size.width; without a plane the loop does not run.
                for (int y = 0; alpha && y < y1; y++)
                    for (int x = std::max(d, 0); x < x1; x++)
                        alpha[static_cast<std::size_t>(y) * size.width + x] = 0;
                image->setTextColor(swatch(129, imageIndex(ctl)));
                image->setBackColor(mColorSpec());
                image->setPenPos(mPoint<short>(s16(d + 4), 0));
                image->textOut(t, 1);
            }
        } catch (...) {
            image->release();
            throw;
        }
        r->images[0] = image;
    }
    copyAt(b, *r->images[0], plus(ctl->getPosition(), o));
}

void mCompTheme::renderEdit(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& clip)
{
    auto* r = recordOf<compEdtThemeData>(ctl);
    if (!r || !ctl->isVisible() || !isEditKind(ctl))
        return;
    int ix = imageIndex(ctl);
    if (!r->images[ix]) {
        int parts[9] = {39, 40, 41, 42, 43, 44, 45, 46, 47};
        // Disabled wins over attribute 0x20 in the choice of the centre piece.
        parts[8] = !ctl->isEnabled() ? 49 : (ctl->getAttrib() & 0x20) ? 48 : 47;
        mBitmap* image = newImage(ctl->getSize());
        try {
            stdFrameRect(image, mRect<short>(ctl->getSize()), parts, false, false, false);
        } catch (...) {
            image->release();
            throw;
        }
        r->images[ix] = image;
    }
    copyAt(b, *r->images[ix], plus(ctl->getPosition(), o));
    // Only the frame is cached. The text is drawn over it on each paint, and clip is handed on for
    // that.
    renderEditText(ctl, b, o, clip);
}

void mCompTheme::renderNumEdit(mCtl*, mBitmap&, mPoint<short> const&, mRect<short> const&)
{
    // The edit part and the spin part draw themselves.
}

} // namespace Qor
