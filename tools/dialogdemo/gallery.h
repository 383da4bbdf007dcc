// The dialog demo's gallery: one dialog holding a control of every kind,
// drawn in the standard theme or, with pictures made here, the image theme.
#pragma once

#include "mDialog2.h"

namespace gallery {

class galleryDlg : public Qor::mDialog2 {
public:
    // A null theme: the standard theme.
    galleryDlg(bool images, Qor::mTheme* look);
    ~galleryDlg() override;
    // Prints every control event as "event <id> <code>" and opens the menu
    // when its button is pressed.
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;

private:
    void addButtons(bool images);
    void addLists(bool images);
    void addSliders(bool images);
    void addTexts();

    class Qor::mPopup* menu = nullptr;
};

// Gives every control under the layer the theme (the gallery in another look).
void useTheme(Qor::mCompLayer* layer, Qor::mTheme* theme);

} // namespace gallery
