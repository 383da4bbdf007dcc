// Translucent layers, layer images and the child search.
#include "translucentLayer.h"

namespace slotsClientNS {

// Fades a layer by putting a composite layer in its place, and draws single layers into images.
// The constructor copies the source's place, priority and parent before it becomes the source's
// parent, since the old parent could not be read afterwards. The destructor hands the source the
// fade layer's current position and parent, so the source must outlive it. In between,
// internalUpdate draws the source through CreateLayerImage.
CTranslucentLayer::CTranslucentLayer(Qor::mCompLayer* source)
    : Qor::mCompLayer(0, Qor::mRect<short>()), m_pSource(source)
{
    Qor::mSize<short> sourceSize = source->getSize();
    Qor::mPoint<short> at = source->getPosition();
    setPosition(at);
    setSize(sourceSize);
    setVisible(true);
    setPriority(source->getPriority());
    Qor::mLayer::setParent(source->getParent());
    source->setParent(this);
    source->setPosition(Qor::mPoint<short>());
}

CTranslucentLayer::~CTranslucentLayer()
{
    m_pSource->setPosition(getPosition());
    m_pSource->setParent(getParent());
}

void CTranslucentLayer::internalUpdate(Qor::mBitmap& target, Qor::mPoint<short> const& origin,
                                       Qor::mRect<short> const& clip)
{
    // At 0 the source is drawn as an ordinary child; at 255 its image is fully transparent.
    if (m_alpha == 0) {
        Qor::mCompLayer::internalUpdate(target, origin, clip);
        return;
    }
    Qor::mBitmap* image = CreateLayerImage(m_pSource);
    if (!image)
        return;
    if (unsigned char* a = image->getAlphaData()) {
        size_t n = size_t(image->getSize().width) * size_t(image->getSize().height);
        // With m_alpha 55, an alpha of 200 becomes 200 * 200 / 255 = 156.
        for (size_t i = 0; i < n; ++i)
            a[i] = uint8_t(unsigned(a[i]) * (255u - m_alpha) / 255u);
    }
    Qor::mPoint<short> at = getPosition();
    at += origin;
    target.copyFrom(*image, Qor::mPoint<short>(), at, image->getSize());
    image->release();
}

Qor::mBitmap* CreateLayerImage(Qor::mCompLayer* layer)
{
    Qor::mPoint<short> at = layer->getPosition();
    Qor::mCompLayer* parent = layer->getParent();
    // The layer is detached and moved to the origin, so that its place in the parent does not
    // shift the image; both are restored afterwards.
    if (parent) {
        layer->setParent(nullptr);
        layer->setPosition(Qor::mPoint<short>());
    }
    Qor::mBitmap* image = layer->createLayerImage(Qor::mBitmap::pf16Bit);
    if (parent) {
        layer->setPosition(at);
        layer->setParent(parent);
    }
    return image;
}

bool MyLayerIterator::childLayer(Qor::mLayer* layer, void* user)
{
    Qor::mSize<short> s = layer->getSize();
    // True goes on to the next child, false ends the search with this one.
    if (layer->isVisible() != m_visible || s.width < m_minWidth || s.height < m_minHeight)
        return true;
    *static_cast<Qor::mLayer**>(user) = layer;
    return false;
}

Qor::mLayer* FindChild(Qor::mCompLayer* layer, bool visible, int minWidth, int minHeight)
{
    Qor::mLayer* found = nullptr;
    if (!layer)
        return nullptr;
    MyLayerIterator it(visible, minWidth, minHeight);
    layer->iterateChildren(it, &found, false);
    return found;
}

} // namespace slotsClientNS
