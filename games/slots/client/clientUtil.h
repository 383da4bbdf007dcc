// The client's small steps the dialogs, the built-ins and the dialogue
// share: the window title, asking for a machine choice, the next machine,
// the control bar, the art's vertical correction and the offset kept.
#pragma once

#include <cstdint>
#include <string>

namespace slotsClientNS {

struct SlotsSession;
struct tag_SLOTS_MACHINEINFO_LOC;

std::string GetWindowTitle(SlotsSession const& session);
void util_ChooseMachine(int waitBits);
bool util_NextMachine(SlotsSession& session, bool backwards);
void util_ShowControlBar();
// The vertical correction for art shown on a display it was not drawn for:
// the layout's (0 for none), or the running session's built machine's.
int GetMismatchOffsetY(tag_SLOTS_MACHINEINFO_LOC const* layout, int rez, char art);
int GetMismatchOffsetY(int rez, char art);
// Once a session, where the player has not turned it off: the hint that the
// built machine's magnifier shows it larger, offered when the machine's
// script names its magnifier buttons.
void OfferMagnifyHint(SlotsSession& session);
// The vertical offset preference the player keeps for the built machine: its
// own, unless its list entry says it uses the global one; 0 without a session.
int16_t storedOffsetPreference();
int16_t storedOffsetPreference(SlotsSession const& session);

} // namespace slotsClientNS
