// Hover buttons and the art streams' split player.
#include "hoverButton.h"

#include <mAnimStream2.h>
#include <mApp.h>
#include <mBitmap.h>
#include <mDialog.h>
#include <mDisplay.h>
#include <mError.h>
#include <mSuitCase.h>

namespace slotsClientNS {

int DRUVHoverPushButton::mNumButtons = 0;
bool DRUVHoverPushButton::mHovering = false;

namespace {

bool playing(Qor::mAnimStream2* s)
{
    int st = s->getPlayState();
    return st == Qor::mAnimStream::psPlaying || st == Qor::mAnimStream::psPaused;
}

Qor::mBitmap* loadPicture(Qor::mSuitCase& archive, int n)
{
    try {
        return archive.loadBitmap(n, false);
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

} // namespace

void PlaySplit(Qor::mAnimStream2* stream, int n)
{
    if (!stream || n < 1)
        return;
    if (playing(stream))
        stream->stop();
    stream->setCurSplit(1, n + 1);
    stream->seekFrame(1);
    if (playing(stream))
        stream->stop();
    stream->run();
}

DRUVHoverPushButton::DRUVHoverPushButton(Qor::mPushButton& replaced, Qor::mBitmap* press, Qor::mBitmap* hover,
                                         Qor::mAnimStream2* s, int n)
    : Qor::mPushButton(replaced.getId(), replaced.getParent(), replaced.getPriority(), replaced.getBounds(),
                       replaced.getText(), replaced.getAttrib(), replaced.getTheme()),
      stream(s),
      split(n),
      pressImage(press),
      hoverImage(hover)
{
    setImages(replaced);
    setPosition(replaced.getPosition());
    setEnabled(replaced.isEnabled());
    setVisible(replaced.isVisible());
    ++mNumButtons;
    if (pressImage)
        pressImage->addRef();
    if (hoverImage)
        hoverImage->addRef();
}

DRUVHoverPushButton::DRUVHoverPushButton(uint32_t cid, Qor::mCompLayer* parentLayer, short prio,
                                         Qor::mRect<short> const& r, uint32_t bits, Qor::mBitmap& normal,
                                         Qor::mBitmap& pressed, Qor::mBitmap* hover, Qor::mAnimStream2* s, int n)
    : Qor::mPushButton(cid, parentLayer, prio, r, bits, normal, pressed, normal, pressed),
      stream(s),
      split(n),
      pressImage(&pressed),
      hoverImage(hover)
{
    ++mNumButtons;
    pressImage->addRef();
    if (hoverImage)
        hoverImage->addRef();
}

DRUVHoverPushButton::~DRUVHoverPushButton()
{
    if (mHovering && Qor::mApp::display && Qor::mApp::display->getCapture() == this) {
        Qor::mApp::display->releaseMouse();
        mHovering = false;
    }
    if (--mNumButtons <= 0) {
        mNumButtons = 0;
        mHovering = false;
    }
    if (pressImage)
        pressImage->release();
    if (hoverImage)
        hoverImage->release();
}

void DRUVHoverPushButton::ReleaseHover()
{
    if (mHovering && Qor::mApp::display)
        Qor::mApp::display->releaseMouse();
    mHovering = false;
}

void DRUVHoverPushButton::showStream(bool show)
{
    if (stream && (!show || split >= 1))
        stream->setVisible(show);
}

bool DRUVHoverPushButton::handleMouse(Qor::mMouseEvent const& e)
{
    Qor::mDisplay* d = Qor::mApp::display;
    bool inside = hits(e);
    bool holds = d && d->getCapture() == this;
    switch (e.type) {
    case Qor::mMouseEvent::meMove:
        if (mHovering && inside) {
            showStream(true);
            break;
        }
        if (mHovering && holds) {
            mHovering = false;
            d->releaseMouse();
            setSelected(false);
            showStream(false);
            return true;
        }
        if (!mHovering && !inside) {
            showStream(false);
            break;
        }
        if (!mHovering && inside && !holds && isEnabled() && d) {
            setImages(nullptr, hoverImage, nullptr, nullptr);
            mHovering = true;
            d->captureMouse(this);
            setSelected(true);
            if (stream && split >= 1) {
                stream->stop();
                stream->setCurSplit(1, split + 1);
                stream->setVisible(true);
                stream->run();
            } else if (stream) {
                stream->setVisible(false);
            }
            return true;
        }
        break;
    case Qor::mMouseEvent::meNone:
        mHovering = false;
        break;
    case Qor::mMouseEvent::meLeftDown:
        if (mHovering) {
            setImages(nullptr, pressImage, nullptr, nullptr);
            mHovering = false;
            if (holds)
                d->releaseMouse();
            setSelected(false);
        }
        break;
    default:
        break;
    }
    return Qor::mPushButton::handleMouse(e);
}

bool convertToHover(Qor::mDialog& dialog, uint32_t cid, Qor::mSuitCase& archive, int press, int hover)
{
    auto* old = dynamic_cast<Qor::mPushButton*>(dialog.getCtl(cid));
    if (!old)
        return false;
    Qor::mBitmap* p = loadPicture(archive, press);
    Qor::mBitmap* h = loadPicture(archive, hover);
    bool both = p && h;
    if (both) {
        new DRUVHoverPushButton(*old, p, h, nullptr, 0);
        delete old;
    }
    if (p)
        p->release();
    if (h)
        h->release();
    return both;
}

} // namespace slotsClientNS
