// The about box and the credits dialog.
#include <lobbyServices.h>

#include "aboutDialog.h"

#include <mApp.h>
#include <mBitmap.h>
#include <mDisplay.h>
#include <mError.h>
#include <mModule.h>

#include <cctype>
#include <cstdio>

#include "slotSuitcase.h"
#include "clientLog.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

constexpr int kAboutArchive = 52, kAboutDefinition = 2, kCreditsArchive = 53, kCreditsDefinition = 1;
// One above the about box's 32100, so the credits and the box they are opened from do not share a
// priority.
constexpr short kCreditsPriority = 32101;

// Without a display the frame stays where it is. A frame 300 wide in a port 800 wide goes to x =
// 250; one larger than the port gets a negative position and hangs over both sides equally.
void centreFrame(Qor::mDialog2& d)
{
    if (!Qor::mApp::display)
        return;
    Qor::mSize<short> port = Qor::mApp::display->getPortSize();
    Qor::mSize<short> f = d.getFrameSize(true);
    d.setFramePos(Qor::mPoint<short>(short((port.width - f.width) / 2), short((port.height - f.height) / 2)), true);
}

// A null layer gives -1, which matches none of the ids the handlers test.
int idOfCtl(Qor::mLayer* ctl)
{
    return ctl ? int(ctl->getId()) : -1;
}

} // namespace

// Scans the pattern once and formats each accepted number by itself with a spec rebuilt from
// checked characters. For example "v%d.%02d" with 1, 5, 3 gives "v1.05", and the 3 goes unused.
std::string formatVersionText(std::string const& pattern, int a, int b, int c)
{
    int const values[3] = {a, b, c};
    int used = 0;
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || used == 3) {
            out += pattern[i];
            continue;
        }
        // "%[-0]*[width]d" takes the next number; anything else stays text.
        std::size_t j = i + 1;
        std::string spec = "%";
        while (j < pattern.size() && (pattern[j] == '-' || pattern[j] == '0'))
            spec += pattern[j++];
        int width = 0;
        // Reading stops once the width reaches 100, so a long run of digits cannot overflow the
        // int. The test below then leaves "%100d" as text, and an accepted width of at most 99
        // fits the 128-byte buffer.
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) && width < 100)
            width = width * 10 + (pattern[j++] - '0');
        if (j < pattern.size() && pattern[j] == 'd' && width < 100) {
            if (width)
                spec += std::to_string(width);
            spec += 'd';
            char buf[128];
            std::snprintf(buf, sizeof buf, spec.c_str(), values[used++]);
            out += buf;
            // Moves to the 'd'; the loop's own step then passes it.
            i = j;
        } else {
            // Only the '%' is written and i stays on it, so the characters after it are scanned
            // again. That is why "%%d" with 7 gives "%7".
            out += '%';
        }
    }
    return out;
}

mySplash::mySplash(Qor::mBitmap* pic, unsigned long ctlId, Qor::mCompLayer* parentLayer, short prio,
                   Qor::mRect<short> const& r, char const* caption, unsigned long bits, Qor::mColorSpec fill,
                   Qor::mFont* face)
    : Qor::mUserCtl(uint32_t(ctlId), parentLayer, prio, r, caption, uint32_t(bits), fill, face), picture(pic)
{
    // The control holds its own reference until its destructor, whatever the caller does with the
    // picture; null is allowed and draws nothing.
    if (picture)
        picture->addRef();
}

mySplash::~mySplash()
{
    if (picture)
        picture->release();
}

bool mySplash::render(Qor::mBitmap& target, Qor::mPoint<short> const& offset, Qor::mRect<short> const&)
{
    if (picture) {
        Qor::mPoint<short> p = getPosition();
        target.copyFrom(*picture, Qor::mPoint<short>(),
                        Qor::mPoint<short>(short(p.x + offset.x), short(p.y + offset.y)), picture->getSize());
    }
    return true;
}

aboutDialog::aboutDialog(CSlotSuitcase* archive) : Qor::mDialog2(*archive, kAboutDefinition, true)
{
    centreFrame(*this);
    Qor::mBitmap* picture = nullptr;
    try {
        picture = archive->loadBitmap(0, false);
    } catch (Qor::mError const&) {
        picture = nullptr;
    }
    auto* splash = new mySplash(picture, 9, nullptr, 1, Qor::mRect<short>(), nullptr, 0, Qor::mColorSpec(0u), nullptr);
    // The splash took its own reference when it was made, so the one from loadBitmap is given back
    // only now.
    if (picture)
        picture->release();
    try {
        splash->plugIn(this);
    } catch (Qor::mError const&) {
        // Deleting the splash also drops its picture reference, and the box opens without it.
        delete splash;
    }
    setText(editionTitle().c_str());
    if (Qor::mCtl* version = getCtl(11)) {
        Qor::mModule* module = sessionServices() ? sessionServices()->gameModule : nullptr;
        if (module) {
            Qor::mModule::mVersion v = module->getVersion();
            // The control's own text is the pattern, so it is copied before setText replaces it.
            std::string pattern = version->getText() ? version->getText() : "";
            version->setText(
                formatVersionText(pattern, int8_t(v.vMajor), int8_t(v.vMinor), int8_t(v.vRevision)).c_str());
        } else {
            version->setText("");
        }
    }
    setPriority(32100);
    setVisible(true);
}

aboutDialog::~aboutDialog()
{
    forgetOpenDialog(this);
}

bool aboutDialog::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    int which = idOfCtl(ctl);
    if (which == 3 && code == 2) {
        try {
            CSlotSuitcase* credits = CSlotSuitcase::Load(kCreditsArchive);
            if (!creditsDialog::activeDlg())
                new creditsDialog(credits);
        } catch (Qor::mError const& e) {
            clientLog("The credits (archive %d) could not be shown: %s", int(kCreditsArchive), e.getMessage());
        }
    } else if ((which == 8 && code == 2) || (which == 2 && (code == 1 || code == 2))) {
        // No member may be used after this; the return below needs none.
        delete this;
    }
    return true;
}

creditsDialog::creditsDialog(CSlotSuitcase* archive) : Qor::mDialog2(*archive, kCreditsDefinition, true)
{
    centreFrame(*this);
    setText(editionTitle().c_str());
    setPriority(kCreditsPriority);
    setVisible(true);
    // Recorded last, so a constructor that throws earlier leaves no record of a dialog that was
    // never finished. The caller keeps no pointer and finds the dialog through activeDlg.
    recordOpenDialog(this);
}

creditsDialog::~creditsDialog()
{
    forgetOpenDialog(this);
}

bool creditsDialog::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    int which = idOfCtl(ctl);
    if ((which == 1 && (code == 1 || code == 2)) || (which == 5 && code == 2))
        delete this;
    return true;
}

void showAboutDialog(bool show)
{
    if (show) {
        if (aboutDialog::activeDlg())
            return;
        try {
            CSlotSuitcase* archive = CSlotSuitcase::Load(kAboutArchive);
            // The about box does not record itself: this happens here, once its constructor has
            // succeeded, while its destructor removes the record.
            recordOpenDialog(new aboutDialog(archive));
        } catch (Qor::mError const& e) {
            clientLog("The about box (archive %d) could not be shown: %s", int(kAboutArchive), e.getMessage());
        }
        return;
    }
    delete aboutDialog::activeDlg();
    // The credits are a dialog of their own and may outlive the about box, so they are closed
    // separately; with neither open, both deletes act on null and do nothing.
    delete creditsDialog::activeDlg();
}

} // namespace slotsClientNS
