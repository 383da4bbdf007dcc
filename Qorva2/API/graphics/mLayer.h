// The retained layer tree: every picture the client programs show is a node.
//
// A layer is a rectangle in its parent's coordinates with a priority among
// its siblings; a composite keeps its children in ascending priority (equal
// priorities in insertion order, the later on top). Every visible change
// marks the layer dirty and raises the display's needs-update flag; the
// display's update repaints where dirty layers were drawn and where they are
// now. The tree runs on the main thread only.
#pragma once

#include <cstdint>

#include "mBitmap.h"
#include "mColor.h"
#include "mGeometry.h"
#include "mThing.h"

namespace Qor {

class mCompLayer;
class mCursor;
class mKbdEvent;
class mMouseEvent;

// Callback of mCompLayer::iterateChildren; false stops the iteration.
class mLayerIterator {
public:
    virtual ~mLayerIterator() = default;
    virtual bool childLayer(class mLayer* layer, void* data) = 0;
};

class mLayer : public mThing {
public:
    // Values of getType(); the redraw and the input routing branch on them.
    enum layerType : std::int32_t {
        ltDisplay = 0,
        ltSprite = 1,
        ltComposite = 2,
        ltControl = 3,
        ltDialog = 4,
        ltPlaceHolder = 5,
        ltPlain = 6,
        ltHungry = 7,
        ltReserved = 8,
        ltVideo = 9
    };
    // Types whose children the walks visit.
    static bool hasChildren(std::int32_t type)
    {
        return type == ltDisplay || type == ltComposite || type == ltControl || type == ltDialog || type == ltHungry;
    }

    mLayer(std::uint32_t id, mSize<short> const& size, mPoint<short> const& position, short priority);
    ~mLayer() override;

    virtual mCompLayer* setParent(mCompLayer* parent);
    virtual mRect<short> getBounds();
    virtual mPoint<short> getPosition();
    virtual mSize<short> getSize();
    virtual short setPriority(short p);
    virtual void setVisible(bool show);
    virtual void setPosition(mPoint<short> p);
    virtual void setSize(mSize<short> s);
    virtual void setBounds(mRect<short> const& r);
    virtual std::int32_t getType() const;
    virtual mLayer* findLayer(mPoint<short> const& p);
    virtual void setDirty();
    // `ctl` is the control that reports the action (controls are layers).
    virtual bool handleCtlEvent(mLayer* ctl, int code);
    virtual bool handleMouse(mMouseEvent const& e);
    virtual bool handleKbd(mKbdEvent const& e);
    virtual void setCursor(mCursor* cursor);
    virtual mCursor* getCursor();
    // Draws into the target; `origin` is the display position of the
    // parent's origin, `area` the display rectangle that may be painted (the
    // target's clip is already set to it).
    virtual void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area);
    virtual void internalEndUpdate();
    virtual void swapBuffers();

    void move(int dx, int dy);
    bool parentToDisplay(mPoint<short>& p);
    bool displayToLayer(mPoint<short>& p);

    mCompLayer* getParent() const { return parent; }
    mLayer* getNext() const { return next; }
    mLayer* getPrev() const { return prev; }
    short getPriority() const { return priority; }
    bool isVisible() const { return visible; }
    bool isDirty() const { return dirty; }
    std::uint32_t getId() const { return id; }
    void setId(std::uint32_t newId) { id = newId; }
    mRect<short> const& getDrawnRect(int buffer) const { return drawn[buffer & 1]; }
    void setDrawnRect(mRect<short> const& r) { drawn[bufIndex & 1] = r; }
    std::uint8_t getBufIndex() const { return bufIndex; }
    // True when this layer or an ancestor is a hungry layer.
    bool isHungry();

    bool hitTestable = true; // public: applications switch hit testing off directly

protected:
    friend class mCompLayer;
    friend class placeHolderSprite;

    // Marks dirty and raises the display's needs-update flag, nothing else.
    void markDirtyOnly();

    mRect<short> drawn[2]; // where the layer stood after the last update, per buffer
    std::uint8_t bufIndex = 0;
    mPoint<short> position;
    mSize<short> size;
    short priority;
    mCompLayer* parent = nullptr;
    bool dirty = false;
    bool visible = false;
    std::uint32_t id;
    mCursor* cursor = nullptr; // counted reference
    mLayer* next = nullptr;
    mLayer* prev = nullptr;
};

class mCompLayer : public mLayer {
public:
    mCompLayer(std::uint32_t id, mRect<short> const& bounds);
    ~mCompLayer() override;

    mSize<short> getSize() override;
    void setVisible(bool show) override;
    void setPosition(mPoint<short> p) override;
    void setSize(mSize<short> s) override;
    void setBounds(mRect<short> const& r) override;
    std::int32_t getType() const override;
    mLayer* findLayer(mPoint<short> const& p) override;
    void setDirty() override;
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;
    void internalEndUpdate() override;
    void swapBuffers() override;
    virtual bool containsLayer(mLayer* l);
    virtual void internalUpdateChildren(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area);

    void addChild(mLayer* child);
    bool remChild(mLayer* child, bool placeholder);
    void setChildPriority(mLayer* child, short p);
    bool iterateChildren(mLayerIterator& it, void* data, bool highestFirst);
    mLayer* clearLayer();
    void restoreLayer(mLayer* list);
    static void deleteChildList(mLayer* list);

    void setBgColor(mColorSpec colour);
    void resetBgColor();
    mLayer* setBgTile(mLayer* tile);
    void setTileOffset(mPoint<short> offset);
    mBitmap* createLayerImage(mBitmap::pixelFormat unused);

    mLayer* getFirstChild() const { return first; }
    mLayer* getLastChild() const { return last; }
    mLayer* getBgTile() const { return bgTile; }
    bool hasBgColor() const { return bgColorSet; }
    mColorSpec getBgColor() const { return bgColor; }
    void setDrawThreshold(short t) { threshold = t; }
    // Whether a child of this composite takes part in drawing and hit testing.
    bool shows(mLayer const* child) const { return child->visible && child->priority >= threshold; }

protected:
    // The display rectangle of this composite (the display: its own size at 0,0).
    mRect<short> displayRect();
    // What an update of `area` draws of this composite: empty when it is hidden or outside.
    mRect<short> drawnPart(mRect<short> const& area);
    void drawTile(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area);
    void unlinkChild(mLayer* child);
    // Deletes every child, first to last, each unlinked and orphaned first.
    void deleteChildren();
    // Deletes the background tile, orphaned first.
    void deleteBgTile();

    mLayer* first = nullptr;
    mLayer* last = nullptr;
    bool bgColorSet = false;
    bool autoSize = false;
    mColorSpec bgColor;
    mLayer* bgTile = nullptr; // owned
    mPoint<short> tileOffset;
    short threshold = 0;
};

// A composite whose subtree keeps receiving input while a modal dialog is up.
class mHungryLayer : public mCompLayer {
public:
    mHungryLayer(std::uint32_t id, mRect<short> const& bounds);
    std::int32_t getType() const override;
};

// Left behind by a removed layer so that the next update repaints where it
// stood; it retires itself at the end of that update.
class placeHolderSprite : public mLayer {
public:
    explicit placeHolderSprite(mLayer* removed);
    ~placeHolderSprite() override;

    void setPosition(mPoint<short> p) override;
    void setSize(mSize<short> s) override;
    void setBounds(mRect<short> const& r) override;
    std::int32_t getType() const override;
    mLayer* findLayer(mPoint<short> const& p) override;
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;
    void internalEndUpdate() override;
};

} // namespace Qor
