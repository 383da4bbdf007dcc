// The machine art to build, worked out from the server's layouts (the dump
// of `slotmath layout --all --json`): every picture a listed machine's
// layout names, in which archive file of its pack it lies, of what kind and
// size, and how it is labelled. A picture must serve one kind at one size
// (reel backgrounds excepted: one shown in two window sizes is drawn at the
// larger); the plan names each machine, archive and entry that breaks this.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "machinesJson.h"
#include "machinesPayTable.h"

namespace machineart {

enum class pictureKind { backdrop, sprite, lamp, button, digit, meterStrip, meterMark, reel, symbol, face };

// The caption of a jackpot meter's panel (archive 6's eighth picture).
constexpr const char* kJackpotCaption = "PROGRESSIVE JACKPOT";

// A dark well the digits of a number display stand in, with the caption of
// its role, drawn on the picture beneath them; relative to that picture.
struct meterWell {
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0;
};

struct picture {
    pictureKind kind = pictureKind::sprite;
    int width = 0, height = 0;
    std::string label;                              // a role, a character, a mask, an entry
    int state = 0;                                  // button: 0 normal, 1 pressed, 2 disabled; meter strip: variant
    int cellHeight = 0, cellTop = 0, cellShown = 0; // meter strips
    // A double-height symbol: its picture spans the rows above, on and below
    // its stop, the symbol in the upper two (1) or the lower two (-1).
    int reach = 0;
    uint32_t firstMachine = 0;
    // A backdrop's (or other base picture's) wells for the numbers that
    // stand on it; shared by machines, the wells of all of them.
    std::vector<meterWell> wells;
    // A name plate: the part of the picture the plate is drawn on, clear of
    // every button, number and meter the layout sets over it (the rest shows
    // what lies beneath); a width of 0 is the whole picture.
    int plateLeft = 0, plateWidth = 0;
    // A tall plate's stacked name: the rows it keeps to, clear of every
    // picture, button and meter the layout sets over the plate (a height of
    // 0 is the whole plate).
    int nameTop = 0, nameHeight = 0;
    // A machine's face (its name over three reels, for dialogs that show
    // the machine chosen): the motifs on its reels; the label is its name.
    std::vector<std::string> motifs;
};

// A machine's face lies in its own archive just past its name plate, where
// the client finds it from the plate's row: the face's size at 800x600.
constexpr int kFaceWidth = 160, kFaceHeight = 100;

// Adds a machine's wells to those a shared picture has: a well that
// overlaps one of the same caption grows it to hold both; one that would
// overlap another caption's is left out (the first machine's stands).
void mergeWells(std::vector<meterWell>& into, const std::vector<meterWell>& add);

// Everything a pack's style file (content/slots/art/<pack>.art) gives.
struct packStyle {
    std::map<std::string, uint32_t> colours;                        // name -> 0xRRGGBB
    std::map<std::pair<int, int>, std::pair<int, int>> spriteSizes; // (archive, entry or -1) -> size
    std::map<int, std::pair<int, int>> buttonSizes;                 // archive -> size
    std::pair<int, int> spriteSize{72, 56}, buttonSize{56, 30}, digitSize{12, 20};
    int meterDigitWidth = 14;
    std::set<int> lampArchives;
    std::set<std::pair<int, int>> payTables; // (archive, entry) of the pay-table pictures
    // (archive, entry) of pictures drawn clear: a place the layout keeps (the
    // client's map finds the machine's parts by them) with nothing to say.
    std::set<std::pair<int, int>> clearPictures;
    uint32_t colour(const std::string& name) const;
};

// Reads a style file: lines of words, '#' to the end of a line a comment:
//   colour NAME RRGGBB
//   sprite ARCHIVE ENTRY|* WIDTH HEIGHT
//   button ARCHIVE|* WIDTH HEIGHT
//   digit WIDTH HEIGHT
//   meter DIGITWIDTH
//   lamps ARCHIVE
//   paytable ARCHIVE ENTRY
//   clear ARCHIVE ENTRY
// False with "file line N: reason" in why.
bool readStyle(const std::string& path, packStyle& style, std::string& why);

// One archive file to build: its path below the output folder and its
// pictures by entry.
struct archiveFile {
    std::string pack;
    int archive = 0;
    std::map<int, picture> pictures;
};

struct artPlan {
    std::map<std::string, archiveFile> files; // by relative path, e.g. "wubrik1/common8.sui"
    // The pictures each machine shows: (relative path, entry, archive).
    struct need {
        std::string path;
        int entry, archive;
    };
    std::map<uint32_t, std::vector<need>> needs;
    std::map<uint32_t, payPlan> payTables; // each machine's own pays
    std::vector<std::string> problems;
};

// The client's base name of an archive id (null: none).
using archiveNamer = std::function<const char*(int archive)>;
// The style of a pack (never null once the plan asks).
using styleOf = std::function<const packStyle&(const std::string& pack)>;

// The plan for the listed machines of the dump (all when `only` is empty).
artPlan planMachineArt(const jsonValue& dump, const archiveNamer& names, const styleOf& styles,
                       const std::set<uint32_t>& only);

} // namespace machineart
