// Layers and a display that record what they are asked to do, for the
// layer-tree and display tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mApp.h"
#include "mBitmap.h"
#include "mDisplay.h"
#include "mEvent.h"
#include "mLayer.h"

namespace layertest {

using Qor::mBitmap;
using Qor::mColorSpec;
using Qor::mCompLayer;
using Qor::mDisplay;
using Qor::mKbdEvent;
using Qor::mLayer;
using Qor::mMouseEvent;
using Qor::mPoint;
using Qor::mRect;
using Qor::mSize;

// What happened, in order: "draw <id>", "mouse <id> <type>", "key <id> <key> <action>".
inline std::vector<std::string>& journal()
{
    static std::vector<std::string> j;
    return j;
}

// A leaf that fills its rectangle with its colour and may consume input.
struct paintLayer : mLayer {
    paintLayer(std::uint32_t layerId, mRect<short> r, mColorSpec c, short prio = 0)
        : mLayer(layerId, r.size(), r.origin(), prio), colour(c)
    {
    }
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const&) override
    {
        mRect<short> r(static_cast<short>(origin.x + position.x), static_cast<short>(origin.y + position.y), size.width,
                       size.height);
        target.fill(colour, r);
        journal().push_back("draw " + std::to_string(id));
    }
    bool handleMouse(mMouseEvent const& e) override
    {
        journal().push_back("mouse " + std::to_string(id) + " " + std::to_string(e.type));
        if (onMouse)
            onMouse(e);
        return consumeMouse;
    }
    bool handleKbd(mKbdEvent const& e) override
    {
        journal().push_back("key " + std::to_string(id) + " " + std::to_string(e.key) + " " + std::to_string(e.action));
        return consumeKeys;
    }
    mColorSpec colour;
    bool consumeMouse = true;
    bool consumeKeys = true;
    void (*onMouse)(mMouseEvent const&) = nullptr;
};

// A composite of a given layer type (dialog 4, control 3, composite 2) that
// records the input it gets.
struct kindLayer : mCompLayer {
    // With a background, so that the whole rectangle is hit.
    kindLayer(std::uint32_t layerId, mRect<short> r, std::int32_t t) : mCompLayer(layerId, r), kind(t)
    {
        setBgColor(0xFF202020u);
    }
    std::int32_t getType() const override { return kind; }
    bool handleMouse(mMouseEvent const& e) override
    {
        journal().push_back("mouse " + std::to_string(id) + " " + std::to_string(e.type));
        return consume;
    }
    bool handleKbd(mKbdEvent const& e) override
    {
        journal().push_back("key " + std::to_string(id) + " " + std::to_string(e.key) + " " + std::to_string(e.action));
        return consume;
    }
    std::int32_t kind;
    bool consume = true;
};

// A display that draws into its own back buffer and records what it presents.
struct recDisplay : mDisplay {
    explicit recDisplay(short w = 100, short h = 80)
    {
        setSize(mSize<short>(w, h));
        back = mBitmap::create(mSize<short>(w, h), mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    }
    ~recDisplay() override { back->release(); }
    // One update as the platform runs it.
    void redraw()
    {
        presents.clear();
        journal().clear();
        updateDirty(*back, cursorArea);
        internalEndUpdate();
        needsUpdate = false;
    }
    void internalBlitBack2Display(mRect<short> const& r) override { presents.push_back(r); }
    // When set, an update asked for draws at once, as the platform display
    // does (a control that must be seen pressed before it goes on asks so).
    void update() override
    {
        if (drawOnUpdate)
            redraw();
        else
            mDisplay::update();
    }
    bool drawOnUpdate = false;
    std::uint32_t pixel(int x, int y) const
    {
        auto const* row = static_cast<unsigned char const*>(back->getData()) + y * back->getStride();
        return reinterpret_cast<std::uint32_t const*>(row)[x];
    }
    mBitmap* back;
    mRect<short> cursorArea;
    std::vector<mRect<short>> presents;
};

// Puts a recording display in place of the application's for one test.
struct DisplayTest : ::testing::Test {
    void SetUp() override
    {
        saved = Qor::mApp::display;
        Qor::mApp::display = &disp;
        journal().clear();
    }
    void TearDown() override
    {
        while (mLayer* c = disp.getFirstChild())
            delete c;
        Qor::mApp::display = saved;
        mDisplay::dialogs.setActive(nullptr);
    }
    // Attaches a shown layer to a parent (the display by default).
    template <class L>
    L* add(L* l, mCompLayer* parent = nullptr)
    {
        l->setParent(parent ? parent : &disp);
        l->setVisible(true);
        return l;
    }
    mDisplay* saved = nullptr;
    recDisplay disp;
};

inline mRect<short> R(int x, int y, int w, int h)
{
    return mRect<short>(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
}

} // namespace layertest
