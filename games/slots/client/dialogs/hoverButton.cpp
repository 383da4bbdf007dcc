// Hover buttons and the art streams' split player.
#include "hoverButton.h"

#include <mAnimStream2.h>
#include <mApp.h>
#include <mBitmap.h>
#include <mDialog.h>
#include <mDisplay.h>
#include <mError.h>
#include <mSuitCase.h>

#include "sessionParts.h"

namespace slotsClientNS {

namespace {

// Whether a hover button of the session holds the pointer; none does
// without a session.
bool hovering(sessionParts const* p)
{
    return p && p->hovering;
}
void setHovering(sessionParts* p, bool on)
{
    if (p)
        p->hovering = on;
}
// Returns its argument so that a constructor can count the button and set `home` in one
// initialiser; without a session it counts nothing and passes null through.
sessionParts* countButton(sessionParts* p)
{
    if (p)
        ++p->hoverButtons;
    return p;
}

// A paused stream counts as playing, so PlaySplit stops that one too before it chooses a new
// split.
bool playing(Qor::mAnimStream2* s)
{
    int st = s->getPlayState();
    return st == Qor::mAnimStream::psPlaying || st == Qor::mAnimStream::psPaused;
}

// Turns a failed load into null, which lets convertToHover leave the old button in place. A loaded
// picture comes with a reference that the caller releases.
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
    // A split below 1 is a valid way to say "play nothing"; MachineArtTimer relies on it when
    // there is no art to leave.
    if (!stream || n < 1)
        return;
    if (playing(stream))
        stream->stop();
    stream->setCurSplit(1, n + 1);
    stream->seekFrame(1);
    // Tested again after the seek, so that run() starts from a stopped stream whatever state the
    // seek left.
    if (playing(stream))
        stream->stop();
    stream->run();
}

// The base is built from the replaced button's properties and the body copies its images and
// state, so that button must still be alive here. The stream is borrowed: the destructor does not
// delete it.
DRUVHoverPushButton::DRUVHoverPushButton(Qor::mPushButton& replaced, Qor::mBitmap* press, Qor::mBitmap* hover,
                                         Qor::mAnimStream2* s, int n)
    : Qor::mPushButton(replaced.getId(), replaced.getParent(), replaced.getPriority(), replaced.getBounds(),
                       replaced.getText(), replaced.getAttrib(), replaced.getTheme()),
      stream(s),
      split(n),
      pressImage(press),
      hoverImage(hover),
      home(countButton(currentParts()))
{
    setImages(replaced);
    setPosition(replaced.getPosition());
    setEnabled(replaced.isEnabled());
    setVisible(replaced.isVisible());
    // The button takes its own references and gives them back in the destructor, so the caller can
    // release its own straight after construction.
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
      hoverImage(hover),
      home(countButton(currentParts()))
{
    pressImage->addRef();
    if (hoverImage)
        hoverImage->addRef();
}

DRUVHoverPushButton::~DRUVHoverPushButton()
{
    // The pointer is let go only by the button that captured it; destroying another button leaves
    // a hover in progress alone.
    if (hovering(home) && Qor::mApp::display && Qor::mApp::display->getCapture() == this) {
        Qor::mApp::display->releaseMouse();
        setHovering(home, false);
    }
    // When the last button goes, the shared hover flag is cleared as well, so buttons made later
    // in the session start without a stale hover.
    if (home && --home->hoverButtons <= 0) {
        home->hoverButtons = 0;
        home->hovering = false;
    }
    if (pressImage)
        pressImage->release();
    if (hoverImage)
        hoverImage->release();
}

// Being static, it has no `home` to consult and works on the current session's parts.
void DRUVHoverPushButton::ReleaseHover()
{
    sessionParts* p = currentParts();
    if (hovering(p) && Qor::mApp::display)
        Qor::mApp::display->releaseMouse();
    setHovering(p, false);
}

// Hiding needs just a stream, while showing also needs a split of 1 or more, so a button without
// art of its own does not uncover the stream.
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
        if (hovering(home) && inside) {
            showStream(true);
            break;
        }
        // The capture brings moves from outside the button here as well; the first such move ends
        // the hover and is consumed.
        if (hovering(home) && holds) {
            setHovering(home, false);
            d->releaseMouse();
            setSelected(false);
            showStream(false);
            return true;
        }
        if (!hovering(home) && !inside) {
            showStream(false);
            break;
        }
        // A new hover starts only when no button of the session has one and this button is
        // enabled. The capture taken here is what lets the button notice the pointer leaving.
        if (!hovering(home) && inside && !holds && isEnabled() && d) {
            setImages(nullptr, hoverImage, nullptr, nullptr);
            setHovering(home, true);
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
        setHovering(home, false);
        break;
    // The press ends the hover and gives up its capture before the base class sees the event, so
    // the ordinary push button handling starts from an unselected button.
    case Qor::mMouseEvent::meLeftDown:
        if (hovering(home)) {
            setImages(nullptr, pressImage, nullptr, nullptr);
            setHovering(home, false);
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
        // The new button is built while the old one still exists, because it copies from it; the
        // old one is deleted afterwards.
        new DRUVHoverPushButton(*old, p, h, nullptr, 0);
        delete old;
    }
    // Runs on success and failure alike: a picture that loaded while the other did not is released
    // here too.
    if (p)
        p->release();
    if (h)
        h->release();
    return both;
}

} // namespace slotsClientNS
