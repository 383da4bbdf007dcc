// The lobby window's title images, tiled layers, framed panels and the
// download dialog's progress bar. None of them takes input.
#pragma once

#include <cstdint>

#include "mBitmap.h"
#include "mLayer.h"
#include "mSprite.h"
#include "mStatic.h"
#include "panelFrame.h"

namespace Qor {
class mDialog;
class mSuitCase;
} // namespace Qor

namespace lobbyClientNS {

// A title image: the whole of one archive picture. Without the archive or
// the picture it stays empty, parentless and hidden.
class myTabCtl : public Qor::mSprite {
public:
    myTabCtl(std::uint32_t layerId, Qor::mCompLayer* holder, short prio, Qor::mRect<short> const& rect,
             Qor::mSuitCase* archive, int entry);
};

// A layer tiled with one picture; hidden and parentless without one.
class myFilledCtl : public Qor::mCompLayer {
public:
    myFilledCtl(std::uint32_t layerId, Qor::mCompLayer* holder, short prio, Qor::mRect<short> const& rect,
                Qor::mSuitCase* archive, int entry);
    myFilledCtl(std::uint32_t layerId, Qor::mCompLayer* holder, short prio, Qor::mRect<short> const& rect,
                Qor::mBitmap* image);
    ~myFilledCtl() override;
    myFilledCtl(myFilledCtl const&) = delete;
    myFilledCtl& operator=(myFilledCtl const&) = delete;

    Qor::mSprite* getTile() const { return tile; }

private:
    void fillWith(Qor::mCompLayer* holder, short prio, Qor::mBitmap* image);
    Qor::mSprite* tile = nullptr;
};

// A panel framed with pictures base+0..base+5 of an archive (header, left
// edge, bottom-left corner, bottom edge, bottom-right corner, right edge)
// and base+12 (the header's two ends), in one of the panelStyle looks.
class myGameContainerCtl : public Qor::mCompLayer {
public:
    myGameContainerCtl(std::uint32_t layerId, Qor::mCompLayer* holder, short prio, Qor::mRect<short> const& rect,
                       Qor::mColorSpec background, Qor::mSuitCase* archive, int base, int style);
    ~myGameContainerCtl() override;
    myGameContainerCtl(myGameContainerCtl const&) = delete;
    myGameContainerCtl& operator=(myGameContainerCtl const&) = delete;

    // Lays the pieces out again for the panel's current size; the holder
    // calls it after every setBounds.
    void reposition();
    // Where the pieces are now (empty for those the panel lacks).
    panelPieces pieces();
    // Height of the header, 0 without pieces.
    int headerHeight();

private:
    template <class F>
    void eachPiece(F&& f);
    myFilledCtl* header = nullptr;
    myFilledCtl* leftEdge = nullptr;
    myFilledCtl* bottomEdge = nullptr;
    myFilledCtl* rightEdge = nullptr;
    Qor::mSprite* bottomLeftCorner = nullptr;
    Qor::mSprite* bottomRightCorner = nullptr;
    myFilledCtl* headerLeftEnd = nullptr;
    myFilledCtl* headerRightEnd = nullptr;
    Qor::mCompLayer* lineLeft = nullptr;
    Qor::mCompLayer* lineRight = nullptr;
    Qor::mCompLayer* lineUnderHeader = nullptr;
    Qor::mCompLayer* lineBottom = nullptr;
};

// A download's progress, drawn in place of the dialog's user control with
// the same id.
class progBar : public Qor::mUserCtl {
public:
    // Throws the framework's "Attempt to plug in non-existent control" when
    // the dialog has no control with the id.
    progBar(Qor::mDialog* dialog, std::uint32_t ctlId, std::uint32_t range, std::uint32_t value);

    void setCurrentSize(std::uint32_t value);
    void setRange(std::uint32_t range);
    bool render(Qor::mBitmap& target, Qor::mPoint<short> const& origin, Qor::mRect<short> const& clip) override;

    std::uint32_t filled() const { return state.filled(); }
    std::uint32_t innerWidth() const { return state.innerWidth(); }

private:
    progressState state;
};

} // namespace lobbyClientNS
