// The framework's own dialogs, built from its dialog archive (module
// resource 'SCas' 30): find and its notice for multi-line text fields, and
// the confirmation that takes a new display mode back unless it is kept.
// Each deletes itself when it closes.
#pragma once

#include <cstdint>

#include "mDialog.h"
#include "mTimer.h"

namespace Qor {

class mEnhEditCtl;
class mRadioButton;
class mSuitCase;

// Entry 2: a search text and a direction; searches the rich edit it was
// opened for.
class MFindDlg : public mDialog {
public:
    MFindDlg(mSuitCase& archive, mEnhEditCtl* edit, mTheme* theme);
    // A dialog that goes first (the display deletes its children at the
    // end) still lets its edit forget it.
    ~MFindDlg() override;
    // The edit going first.
    void detachEdit() { edit = nullptr; }
    void DoFind();
    bool handleCtlEvent(mLayer* ctl, int code) override;

private:
    mRadioButton* forward = nullptr;
    mEnhEditCtl* edit;
    mCtl* searchText = nullptr;
};

// Entry 3: the search has found nothing more.
class MFindDoneDlg : public mDialog {
public:
    MFindDoneDlg(mSuitCase& archive, mTheme* theme);
    bool handleCtlEvent(mLayer* ctl, int code) override;
};

// Entry 4: counts ten seconds down, then returns to the old mode.
class mRezConfirmDlg : public mDialog {
public:
    class mRCtimer : public mTimer {
    public:
        explicit mRCtimer(mRezConfirmDlg* dlg);
        void timerPopped(std::uint32_t now) override;

    private:
        mRezConfirmDlg* dlg;
    };

    mRezConfirmDlg(mSuitCase& archive, std::int32_t mode, std::int32_t rez);
    ~mRezConfirmDlg() override;
    bool handleCtlEvent(mLayer* ctl, int code) override;

private:
    void tick();

    int secondsLeft = 11;
    mCtl* message = nullptr;
    mRCtimer* timer = nullptr;
    std::int32_t oldMode;
    std::int32_t oldRez;
};

// Opens the framework's dialog archive; throws "Qorva Resource missing!"
// when the framework module has none. The caller deletes it.
mSuitCase* openBuiltinDialogs();

} // namespace Qor
