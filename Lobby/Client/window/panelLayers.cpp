/*
 * Turns archive pictures into layers and applies the numbers of panelFrame.h to them. A panel
 * loads its images, passes their sizes to buildPanelPieces and creates one child layer for each
 * box that comes back. On a resize, reposition reads the boxes from the live layers, has
 * repositionPanel move them and writes them back, so the panel stores no layout of its own. The
 * progress bar leaves its arithmetic to progressState and repaints only when the filled width
 * changes. Bitmaps loaded here are released once the layers have been given them, while child
 * layers and tiles are deleted by their owner's destructor.
 */
#include "panelLayers.h"

#include <algorithm>

#include "mDialog.h"
#include "mError.h"
#include "mSuitCase.h"

namespace lobbyClientNS {

using Qor::mBitmap;
using Qor::mColorSpec;
using Qor::mCompLayer;
using Qor::mRect;
using Qor::mSprite;

namespace {

// A missing or unreadable picture only leaves its piece out.
mBitmap* loadOrNull(Qor::mSuitCase* archive, int entry)
{
    // Callers must release a bitmap they get from here, and must expect null when there is no
    // archive or the load throws mError.
    if (!archive)
        return nullptr;
    try {
        return archive->loadBitmap(entry, false);
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

// Layer rectangles hold shorts, so the boxes must stay within the range of short to survive the
// casts.
mRect<short> rectOf(layoutBox const& b)
{
    return mRect<short>(short(b.x), short(b.y), short(b.w), short(b.h));
}

layoutPlace placeOf(Qor::mLayer* l)
{
    if (!l)
        return std::nullopt;
    mRect<short> const r = l->getBounds();
    return layoutBox{r.x, r.y, r.width, r.height};
}

mCompLayer* blackLine(std::uint32_t id, mCompLayer* holder, short priority, layoutBox const& b)
{
    auto* line = new mCompLayer(id, rectOf(b));
    line->setBgColor(mColorSpec(0xFF000000u));
    line->setParent(holder);
    line->setPriority(priority);
    line->setVisible(true);
    return line;
}

} // namespace

// Only the corner of rect is used, as the position; no size is taken from it.
myTabCtl::myTabCtl(std::uint32_t layerId, mCompLayer* holder, short prio, mRect<short> const& rect,
                   Qor::mSuitCase* archive, int entry)
    : mSprite(layerId, nullptr, nullptr)
{
    mBitmap* image = loadOrNull(archive, entry);
    if (!image)
        return;
    // The sprite is given the image before the reference obtained by loading is released; the
    // other order could leave it with a freed bitmap.
    setBitmap(image, nullptr);
    image->release();
    setParent(holder);
    setPosition(Qor::mPoint<short>(rect.x, rect.y));
    setPriority(prio);
    setVisible(true);
}

myFilledCtl::myFilledCtl(std::uint32_t layerId, mCompLayer* holder, short prio, mRect<short> const& rect,
                         Qor::mSuitCase* archive, int entry)
    : mCompLayer(layerId, rect)
{
    mBitmap* image = loadOrNull(archive, entry);
    if (!image)
        return;
    fillWith(holder, prio, image);
    image->release();
}

// The image still belongs to the caller, who releases it. That lets one bitmap serve two layers,
// as the two header ends do.
myFilledCtl::myFilledCtl(std::uint32_t layerId, mCompLayer* holder, short prio, mRect<short> const& rect,
                         mBitmap* image)
    : mCompLayer(layerId, rect)
{
    if (image)
        fillWith(holder, prio, image);
}

// Both constructors finish here when they have a picture. The tile is a separate sprite owned by
// this layer, set as its background rather than given a parent.
void myFilledCtl::fillWith(mCompLayer* holder, short prio, mBitmap* image)
{
    tile = new mSprite(1, image, nullptr);
    tile->setVisible(true);
    setBgTile(tile);
    setParent(holder);
    setPriority(prio);
    setVisible(true);
}

myFilledCtl::~myFilledCtl()
{
    // Detach the tile before deleting it, so the base class is not left pointing at a dead sprite.
    // With no picture tile is null and the delete does nothing.
    setBgTile(nullptr);
    delete tile;
}

myGameContainerCtl::myGameContainerCtl(std::uint32_t layerId, mCompLayer* holder, short prio, mRect<short> const& rect,
                                       mColorSpec background, Qor::mSuitCase* archive, int base, int style)
    : mCompLayer(layerId, rect)
{
    mBitmap* images[6] = {};
    panelImages sizes;
    for (int i = 0; i < 6; ++i) {
        images[i] = loadOrNull(archive, base + i);
        // A failed load leaves its entry empty. One empty entry among the six makes
        // buildPanelPieces return no pieces, and the panel then shows only its background colour.
        if (images[i])
            sizes.frame[std::size_t(i)] = panelSize{images[i]->getSize().width, images[i]->getSize().height};
    }
    mBitmap* ends = loadOrNull(archive, base + 12);
    if (ends)
        sizes.headerEnd = panelSize{ends->getSize().width, ends->getSize().height};

    panelPieces const p = buildPanelPieces(style, rect.width, rect.height, sizes);
    if (p.header)
        header = new myFilledCtl(1, this, 1, rectOf(*p.header), images[0]);
    // buildPanelPieces sets both header ends together, so testing the left one also covers the
    // right.
    if (p.headerLeftEnd) {
        headerLeftEnd = new myFilledCtl(7, this, 7, rectOf(*p.headerLeftEnd), ends);
        headerRightEnd = new myFilledCtl(7, this, 7, rectOf(*p.headerRightEnd), ends);
    }
    // leftEdge stands for the whole full-frame group: the other edges and both corners are set in
    // the same branch, which is why they are dereferenced untested.
    if (p.leftEdge) {
        leftEdge = new myFilledCtl(2, this, 2, rectOf(*p.leftEdge), images[1]);
        bottomEdge = new myFilledCtl(3, this, 3, rectOf(*p.bottomEdge), images[3]);
        rightEdge = new myFilledCtl(4, this, 4, rectOf(*p.rightEdge), images[5]);
        bottomLeftCorner = new mSprite(5, images[2], nullptr);
        bottomRightCorner = new mSprite(6, images[4], nullptr);
        for (mSprite* corner : {bottomLeftCorner, bottomRightCorner}) {
            corner->setParent(this);
            corner->setPriority(6);
            corner->setVisible(true);
        }
        // The corners are plain sprites, not tiled layers, so they are given a position and no
        // size.
        bottomLeftCorner->setPosition(Qor::mPoint<short>(short(p.bottomLeftCorner->x), short(p.bottomLeftCorner->y)));
        bottomRightCorner->setPosition(
            Qor::mPoint<short>(short(p.bottomRightCorner->x), short(p.bottomRightCorner->y)));
    }
    if (p.lineBottom) {
        lineBottom = blackLine(3, this, 3, *p.lineBottom);
        lineRight = blackLine(4, this, 4, *p.lineRight);
        lineUnderHeader = blackLine(5, this, 5, *p.lineUnderHeader);
        lineLeft = blackLine(6, this, 4, *p.lineLeft);
    }
    // Every loaded image is released, including those the chosen style did not use: a header-only
    // panel still loads all six.
    for (mBitmap* image : images)
        if (image)
            image->release();
    if (ends)
        ends->release();

    setBgColor(background);
    setParent(holder);
    setPriority(prio);
    setVisible(true);
}

// The one table that pairs each child layer with its box in panelPieces. Both pieces and
// reposition go through it, so a new piece must be added here or it will be neither read nor
// moved. The callable must accept the different layer types, hence the generic lambdas.
template <class F>
void myGameContainerCtl::eachPiece(F&& f)
{
    f(header, &panelPieces::header);
    f(headerLeftEnd, &panelPieces::headerLeftEnd);
    f(headerRightEnd, &panelPieces::headerRightEnd);
    f(leftEdge, &panelPieces::leftEdge);
    f(bottomEdge, &panelPieces::bottomEdge);
    f(rightEdge, &panelPieces::rightEdge);
    f(bottomLeftCorner, &panelPieces::bottomLeftCorner);
    f(bottomRightCorner, &panelPieces::bottomRightCorner);
    f(lineLeft, &panelPieces::lineLeft);
    f(lineRight, &panelPieces::lineRight);
    f(lineUnderHeader, &panelPieces::lineUnderHeader);
    f(lineBottom, &panelPieces::lineBottom);
}

panelPieces myGameContainerCtl::pieces()
{
    panelPieces p;
    eachPiece([&p](auto* layer, layoutPlace panelPieces::*field) { p.*field = placeOf(layer); });
    return p;
}

int myGameContainerCtl::headerHeight()
{
    return header ? header->getSize().height : 0;
}

void myGameContainerCtl::reposition()
{
    panelPieces p = pieces();
    Qor::mSize<short> const s = getSize();
    repositionPanel(p, s.width, s.height);
    // A piece the panel lacks has a null layer and an empty box, and is skipped.
    eachPiece([&p](auto* layer, layoutPlace panelPieces::*field) {
        if (layer && p.*field)
            layer->setBounds(rectOf(*(p.*field)));
    });
}

// The panel owns its pieces and deletes them while it still exists itself. Pointers of absent
// pieces are null, so deleting them has no effect.
myGameContainerCtl::~myGameContainerCtl()
{
    delete lineLeft;
    delete lineRight;
    delete lineUnderHeader;
    delete lineBottom;
    delete headerLeftEnd;
    delete headerRightEnd;
    delete header;
    delete leftEdge;
    delete bottomEdge;
    delete rightEdge;
    delete bottomLeftCorner;
    delete bottomRightCorner;
}

progBar::progBar(Qor::mDialog* dialog, std::uint32_t ctlId, std::uint32_t range, std::uint32_t value)
    : mUserCtl(ctlId, nullptr, 0, mRect<short>(0, 0, 1, 1), "", 0, mColorSpec(), nullptr), state(0, range, value)
{
    // The 1 by 1 rectangle and the inner width of 0 above are placeholders. plugIn has to run
    // before getSize is read, and the state is then rebuilt with the real inner width.
    plugIn(dialog);
    auto const inset = mBitmap::frame3DInset(mBitmap::sunken);
    // A control narrower than its frame would give a negative width, which becomes a huge number
    // as unsigned. Width 3 with insets of 2 on each side gives -1, held at 0.
    int const inner = std::max(0, int(getSize().width) - inset.left - inset.right);
    state = progressState(std::uint32_t(inner), range, value);
    setVisible(true);
}

void progBar::setCurrentSize(std::uint32_t value)
{
    if (state.setCurrentSize(value))
        setDirty();
}

void progBar::setRange(std::uint32_t range)
{
    if (state.setRange(range))
        setDirty();
}

bool progBar::render(mBitmap& target, Qor::mPoint<short> const& origin, mRect<short> const&)
{
    // r starts as the control's outer rectangle in the target's coordinates, and after the frame
    // is drawn it is shrunk to the area inside.
    mRect<short> r = getBounds();
    r.x = short(r.x + origin.x);
    r.y = short(r.y + origin.y);
    target.frame3D(r, mColorSpec(0xFF008000u), mBitmap::sunken, mColorSpec());
    auto const inset = mBitmap::frame3DInset(mBitmap::sunken);
    r.x = short(r.x + inset.left);
    r.y = short(r.y + inset.top);
    r.height = short(r.height - inset.top - inset.bottom);
    if (r.height <= 0)
        return true;
    std::uint32_t const filled = state.filled();
    if (filled > 0)
        target.fill(mColorSpec(0xFF009000u), mRect<short>(r.x, r.y, short(filled), r.height));
    // The rest of the bar starts where the fill ends. With an inner width of 200 and 50 filled, it
    // begins 50 pixels in and is 150 wide.
    if (state.innerWidth() > filled)
        target.fill(mColorSpec(0xFF004000u),
                    mRect<short>(short(r.x + short(filled)), r.y, short(state.innerWidth() - filled), r.height));
    return true;
}

} // namespace lobbyClientNS
