// PLAY in the machine-selection dialog: the checks of the machine itself,
// then the choice evaluated and handed to the session, and the refusals
// told to the player.
#include <mNumEdit.h>

#include <cstdio>

#include "clientFiles.h"
#include "machineChoice.h"
#include "machineDialog.h"
#include "slotSuitcase.h"

namespace slotsClientNS {

namespace {

// Carries out PLAY: OnOK checks the selected machine and its artwork, gathers the dialog's fields,
// and has the choice evaluated and then applied to the session. A refusal shows a message and
// leaves the dialog open, with a corrected value in the field when there is one to offer. An
// accepted choice deletes the dialog. OnOK returns true either way, so a caller must find out by
// other means whether the dialog still exists.
std::string creditWord(int32_t n)
{
    return n == 1 ? " credit." : " credits.";
}

} // namespace

bool CMachineDlg::refuse(char const* title, std::string const& l1, std::string const& l2, std::string const& l3,
                         Qor::mCtl* focus)
{
    // Empty lines are passed as null, which hides their controls in the message; the focus control
    // becomes the owner of a newly made message and gets the focus back when it closes.
    MessageBox(title, l1.empty() ? nullptr : l1.c_str(), l2.empty() ? nullptr : l2.c_str(),
               l3.empty() ? nullptr : l3.c_str(), focus, nullptr);
    return true;
}

// A refused number of credits: the player is told why, and the credits the
// bankroll pays are offered in the field when there are any.
bool CMachineDlg::tellCreditsRefused(machineDecision const& d)
{
    // n is the number of credits asked for and m the number the bankroll pays; m above 0 means
    // there is a correction to offer.
    int32_t const n = d.credits, m = d.creditsOffered;
    std::string l1 =
        n > 0 ? (m > 0 ? "Your bankroll is not large enough to play with " + std::to_string(n) + creditWord(n)
                       : "Your bankroll is not large enough to play at these stakes.")
              : "You can't play with 0 credits.";
    if (m > 0) {
        if (auto* field = dynamic_cast<Qor::mNumEdit*>(getCtl(5)))
            field->setValue(m);
        // The dialog takes in the new number before the message announces it.
        Sync(5);
        return refuse("Invalid Credits", l1,
                      "The coins in the machine have been changed to " + std::to_string(m) + creditWord(m),
                      "Click PLAY to accept, or change coins in and try again.", getCtl(5));
    }
    if (n > 0)
        return refuse("Invalid Credits", l1, "Change your bankroll or stakes and try again",
                      "(or click RESET to discard your bankroll and start over).", getCtl(3));
    return refuse("Invalid Credits", l1, "Change your coins in and try again.", "", getCtl(5));
}

bool CMachineDlg::OnOK()
{
    tag_SLOTS_MCHLISTNODE* entry = selectedEntry();
    if (!entry)
        return refuse("No Machine Selected", "", "You must select a machine before you can continue.", "", nullptr);
    // The data directory follows the pack of the machine's first class, and is set before the
    // artwork is looked for.
    if (entry->classCount > 0 && entry->classes && entry->classes[0].pack)
        SetDataDir(own, entry->classes[0].pack);
    if (!CSlotSuitcase::IsArtworkAvailable('8', entry->code, true, nullptr)) {
        char line1[256], line3[32];
        std::snprintf(line1, sizeof line1, "The artwork for %s is missing.", entry->title ? entry->title : "");
        // The name is the machine's code followed by 8, so code "AB" gives "AB8.sui".
        std::snprintf(line3, sizeof line3, "%s%c.sui", entry->code ? entry->code : "", '8');
        return refuse("Missing File", line1, "Recover the following file and try again:", line3, nullptr);
    }
    machineChoiceInput in;
    in.highPay = own.userinfo.highPay;
    in.stake = getStakeValue();
    in.bankroll = getBankroll().amount;
    in.previousBankroll = previousBankroll;
    in.credits = getCredit();
    in.machineId = int32_t(entry->machineId);
    in.machineShown = own.machinfo() && own.machinfo()->MachineID == in.machineId;
    machineDecision const d = evaluateMachineChoice(in, g_userinfoSnapshot);
    // The decision is applied before the verdict is looked at, so a refused choice passes through
    // here as well.
    bool const applied = applyMachineChoice(own, d);
    switch (d.verdict) {
    case machineVerdict::bankrollAboveLimit: {
        // The limit is formatted once, so the field and the message show the same text.
        std::string shown = d.shownLimit.format(true, true, true);
        setBankroll(shown);
        return refuse("Bankroll Limit Exceeded", "You may not set your bankroll above " + shown + ". Your",
                      "bankroll has been changed to this amount. Click PLAY to accept",
                      "or click RESET to discard your bankroll and start over.", getCtl(3));
    }
    case machineVerdict::creditsNotPlayable:
        return tellCreditsRefused(d);
    case machineVerdict::play:
        break;
    }
    // A choice that may be played but was not applied keeps the dialog open.
    if (!applied)
        return true;
    // This has to be set before the deletion below, after which no member may be used.
    if (d.change & ccMachine)
        machineChosen = true;
    delete this;
    return true;
}

} // namespace slotsClientNS
