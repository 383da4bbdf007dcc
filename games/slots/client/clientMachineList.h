// The machine list the server sent, as the client keeps it: look-up by id
// and the filters a received list goes through before the client keeps it.
#pragma once

#include <string>

#include "slotsClientCodec.h"

namespace slotsClientNS {

struct SlotsSession;

// The entry of a machine in the session's machine list (the running
// session's in the form without one); null when the list has none.
tag_SLOTS_MCHLISTNODE* GetMachineDesc(SlotsSession const& session, int machineId);
tag_SLOTS_MCHLISTNODE* GetMachineDesc(int machineId);
// Drops entries whose code or first pack is no plain name or that have no
// class record (one warning), and lower-cases the codes.
void CheckMachineNames(tag_SLOTS_MCHLIST* list);
// Drops entries without a script and art in any search directory.
void RemoveNonExistentMachinesFromList(tag_SLOTS_MCHLIST* list);
// Names the session's machines as players tell them apart: a title that
// several machines of the list carry comes with each one's number.
void NameMachines(SlotsSession& session);
// The name a machine of the session's list goes by (its title before
// NameMachines named it).
std::string MachineName(SlotsSession const& session, tag_SLOTS_MCHLISTNODE const& entry);
// The older online edition keeps only machines whose 800 x 600 art exists.
void Wubrik5CheckMachineList(SlotsSession& session);

} // namespace slotsClientNS
