// Script-made fades: a composite layer that stands in a layer's place and
// draws it through an image whose alpha is scaled down; the rendering of a
// layer by itself; and the child search behind FindChild.
#pragma once

#include <cstdint>

#include <mLayer.h>

namespace slotsClientNS {

class CTranslucentLayer : public Qor::mCompLayer {
public:
    explicit CTranslucentLayer(Qor::mCompLayer* source);
    ~CTranslucentLayer() override;
    void internalUpdate(Qor::mBitmap& target, Qor::mPoint<short> const& origin, Qor::mRect<short> const& clip) override;

    uint8_t m_alpha = 0;
    Qor::mCompLayer* m_pSource;
};

// The layer drawn by itself at (0, 0): one reference for the caller, or null.
Qor::mBitmap* CreateLayerImage(Qor::mCompLayer* layer);

class MyLayerIterator : public Qor::mLayerIterator {
public:
    MyLayerIterator(bool visible, int minWidth, int minHeight)
        : m_visible(visible), m_minWidth(minWidth), m_minHeight(minHeight)
    {
    }
    bool childLayer(Qor::mLayer* layer, void* user) override;

    bool m_visible;
    int32_t m_minWidth;
    int32_t m_minHeight;
};

// The first direct child, lowest priority first, with the visibility and
// at least the size; null when none.
Qor::mLayer* FindChild(Qor::mCompLayer* layer, bool visible, int minWidth, int minHeight);

} // namespace slotsClientNS
