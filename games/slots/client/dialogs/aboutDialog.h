// The about box (archive 52, definition 2) and its credits (archive 53,
// definition 1), at most one of each.
#pragma once

#include <string>

#include <mDialog2.h>
#include <mStatic.h>

#include "sessionParts.h"

namespace slotsClientNS {

class CSlotSuitcase;

void showAboutDialog(bool show);

// The version text: the first three "%d" (with optional flags and width)
// take the three numbers; every other '%' prints as it is. The archive's
// text is never used as a print format.
std::string formatVersionText(std::string const& pattern, int a, int b, int c);

// The about box's picture in the place of its control 9.
class mySplash : public Qor::mUserCtl {
public:
    mySplash(Qor::mBitmap* picture, unsigned long id, Qor::mCompLayer* parent, short priority,
             Qor::mRect<short> const& r, char const* text, unsigned long attrib, Qor::mColorSpec colour,
             Qor::mFont* font);
    ~mySplash() override;
    bool render(Qor::mBitmap& target, Qor::mPoint<short> const& offset, Qor::mRect<short> const& clip) override;

private:
    Qor::mBitmap* picture;
};

class aboutDialog : public Qor::mDialog2 {
public:
    explicit aboutDialog(CSlotSuitcase* archive);
    ~aboutDialog() override;
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    static aboutDialog* activeDlg() { return openDialog<aboutDialog>(); }
};

class creditsDialog : public Qor::mDialog2 {
public:
    explicit creditsDialog(CSlotSuitcase* archive);
    ~creditsDialog() override;
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    static creditsDialog* activeDlg() { return openDialog<creditsDialog>(); }
};

} // namespace slotsClientNS
