// The casino floor's pictures and the machine previews, drawn from the
// machines themselves: each place of the floor is its machine's cabinet
// (the name on its topper, three reels showing its best symbols, a button
// deck), each machine card of the preview streams is that machine's face,
// and the banks are a floor with no numbers on it. Which machine stands at
// which place and which card shows which machine are the client's own
// tables (`gMachineMap`, `machineArtSplit`).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "machinesJson.h"
#include "machinesPlan.h"

namespace machineart {

struct canvas;

// What a machine's face shows: its name, its pack's style and the motifs of
// the three symbols on its reels (the wild first where it has one, then its
// best-paying symbols).
struct machineFace {
    uint32_t machineId = 0; // 0: the generic face of the other machines
    std::string title, pack;
    std::array<std::string, 3> motifs;
};

constexpr int kFloorPlaces = 26, kViewerCards = 43;

// A machine's face from its row of the layout dump.
machineFace faceOfMachine(const jsonValue& machine);

// The names the dump's listed machines go by where a player picks one
// (machineNames.h), by machine id.
std::map<uint32_t, std::string> listedNames(const jsonValue& dump);

struct floorPlan {
    std::array<machineFace, kFloorPlaces> places;
    std::array<machineFace, kViewerCards> cards; // card n shows split n
    std::vector<std::string> problems;
};

// The faces of the floor's places and the preview cards, from the layout dump.
floorPlan planFloor(const jsonValue& dump);

enum class cabinetLook { normal, hover, pressed };

// A cabinet filling the canvas (tall: the floor's places).
void drawCabinet(canvas& c, const machineFace& f, const packStyle& style, cabinetLook look);
// Turns a normal cabinet into the look: lit (hover) or pressed.
void cabinetLookOf(canvas& c, const packStyle& style, cabinetLook look);
// A machine's face filling a wide card (the previews); `closing` dims it
// (the part played before the next machine's card).
void drawFaceCard(canvas& c, const machineFace& f, const packStyle& style, bool closing);
// A bank of the floor: wall, carpet and lights, no number.
void drawFloorBank(canvas& c, int bank);

} // namespace machineart
