// Session helpers shared by the dialogue, the dialogs and the script: the
// window title and asking the server for a machine choice or the next
// machine.
#include <mTimer.h>

#include <cstdarg>
#include <cstdio>

#include "clientFiles.h"
#include "clientMachineList.h"
#include "sessionSeams.h"
#include "slotSuitcase.h"
#include "sessionFlags.h"
#include "choosing.h"
#include "clientSend.h"
#include "slotsSession.h"
#include "slotsClient.h"

namespace slotsClientNS {

std::string GetWindowTitle(SlotsSession const& session)
{
    tag_SLOTS_MCHLISTNODE const* entry = session.builtEntry();
    // Without a built machine the title is the version's alone; otherwise a title "Slots" and a
    // machine "Bells" give "Slots [ Bells ]".
    if (!entry)
        return session.version_info.title;
    return session.version_info.title + " [ " + MachineName(session, *entry) + " ]";
}

void util_ShowControlBar()
{
    if (g_client)
        g_client->updateBankroll();
}

void util_ChooseMachine(int waitBits)
{
    SlotsSession* s = currentSession();
    if (!s || !s->machinelist())
        return;
    // The wait is set before the request leaves, with the choice bit added to the caller's own
    // bits.
    s->await(uint32_t(waitBits) | wfPlayerChose);
    tag_SLOTS_USERINFO r = blankUserinfo(uiAskChoice);
    clientSend(r);
}

// Tells the player itself when the limit is reached, so a caller given false shows nothing more.
bool machineChoosingAllowed()
{
    if (sessionDiscards().count(Qor::mTimer::getCurTime()) < slotsvm::discardLog::kMost)
        return true;
    seams().messageBox(kChoiceTitle, "Machines have been chosen too often in the last minute.", nullptr,
                       "Please try again in a minute.", nullptr);
    return false;
}

// True does not promise a request: it also comes back when no machine is up, a reply is still
// awaited or the limit refuses the choice.
bool util_NextMachine(SlotsSession& session, bool backwards)
{
    if (!session.machinfo() || session.awaits(wfLayout | wfAllMachines | wfHotList))
        return true;
    tag_SLOTS_MCHLIST* list = session.machinelist();
    tag_SLOTS_MCHLISTNODE* entry = session.builtEntry();
    if (!list || !entry)
        return false;
    bool favouritesOnly = slotsGetProfileInt(GetSlotsClientName(), "useFavorites", 0) == 1;
    int count = list->count;
    int current = int(entry - list->machines);
    if (count <= 0 || current < 0 || current >= count)
        return false;
    // Steps 1 to count - 1 try each other machine once and never the current one; a list of one
    // gives false.
    for (int step = 1; step < count; ++step) {
        // Adding count before the second remainder keeps the index from going negative: with 5
        // machines, 3 back from 1 gives -2, then 3.
        int i = ((backwards ? current - step : current + step) % count + count) % count;
        tag_SLOTS_MCHLISTNODE& m = list->machines[i];
        if (favouritesOnly && !(m.flags & mlFavourite))
            continue;
        bool art = false;
        // One of the three arts is enough; after the first hit the others are not looked up.
        for (char letter : {'6', '8', '1'})
            if (!art && CSlotSuitcase::IsArtworkAvailable(letter, m.code, true, nullptr))
                art = true;
        if (!art)
            continue;
        // Past the count the player stays at the machine shown.
        if (!machineChoosingAllowed())
            return true;
        session.await(wfLayout);
        tag_SLOTS_REQMCHARTWORK ask{};
        ask.machineId = m.machineId;
        ask.layoutArg = uint32_t(slotsGetFileVersion(int(m.machineId)));
        clientSend(ask);
        return true;
    }
    return false;
}

} // namespace slotsClientNS
