// The push button that lights up while the pointer is over it and may play
// a split of an art stream meanwhile (the selection dialog, the floor and
// the options dialog), and the art stream's split player.
#pragma once

#include <mButton.h>

namespace Qor {
class mAnimStream2;
class mDialog;
class mSuitCase;
} // namespace Qor

namespace slotsClientNS {

struct sessionParts;

// Stops the stream, selects split n (alternative n + 1 of the first branch
// point), seeks frame 1 and runs it; nothing for n < 1.
void PlaySplit(Qor::mAnimStream2* stream, int n);

class DRUVHoverPushButton : public Qor::mPushButton {
public:
    // Takes the replaced button's place, look and images (the caller
    // deletes the replaced one).
    DRUVHoverPushButton(Qor::mPushButton& replaced, Qor::mBitmap* pressImage, Qor::mBitmap* hoverImage,
                        Qor::mAnimStream2* stream, int split);
    DRUVHoverPushButton(uint32_t id, Qor::mCompLayer* parent, short priority, Qor::mRect<short> const& r,
                        uint32_t attrib, Qor::mBitmap& normal, Qor::mBitmap& pressed, Qor::mBitmap* hoverImage,
                        Qor::mAnimStream2* stream, int split);
    ~DRUVHoverPushButton() override;
    bool handleMouse(Qor::mMouseEvent const& e) override;
    static void ReleaseHover();

private:
    void showStream(bool show);
    Qor::mAnimStream2* stream;
    int split;
    Qor::mBitmap* pressImage;
    Qor::mBitmap* hoverImage;
    // The display parts of the session the button was made in, which count
    // it and keep whether a button holds the pointer; null when made
    // without a session. The session closes its dialogs, and their
    // buttons, before it ends.
    sessionParts* home;
};

// Replaces the dialog's push button `id` by a hover button with pictures
// `press` and `hover` of the archive; false (button left alone) when the
// button or either picture is missing.
bool convertToHover(Qor::mDialog& dialog, uint32_t id, Qor::mSuitCase& archive, int press, int hover);

} // namespace slotsClientNS
