// The control data of archive animations (entry 0 of the archive): the
// layer's size and object count, the frame time and the graph of frames,
// each a data frame (base picture, object pictures, sound) or a command
// frame, linked by next links and chains of alternatives. All numbers are
// little-endian; every count and length is checked against the blob.
#pragma once

#include <cstdint>
#include <vector>

namespace Qor {

class mIMemFile;

struct msaEntry {
    std::int16_t entry = 0; // archive entry of the picture or colour transform
    std::int16_t x = 0, y = 0;
};

struct msaFrame {
    enum : std::uint16_t {
        fPreload = 0x1,    // prepared when the whole stream is preloaded
        fSelected = 0x2,   // the selected alternative of its chain
        fLoopStart = 0x4,  // becomes the loop start when reached
        fLoopAtZero = 0x8, // frame 0 becomes the loop start when reached
        fNotChosen = 0x10, // never chosen at random nor selectable by command
        fCommand = 0x100,
    };
    std::int16_t index = 0;
    std::uint16_t flags = 0;
    std::uint16_t xFrame = 0, yFrame = 0;
    std::int16_t next = -1, prevAlt = -1, nextAlt = -1;
    std::int16_t basePicture = 0, sound = 0;
    // Command frames: opcode, A, B, second opcode, second operand.
    std::int16_t command[5] = {};

    bool isCommand() const { return (flags & fCommand) != 0; }
};

struct msaDataFrame : msaFrame {
    std::vector<msaEntry> entries;
};

struct msaControl {
    std::uint16_t objectCount = 0, width = 0, height = 0;
    std::int32_t frameTime = 1;
    std::uint32_t reservedKept = 0;
    std::vector<msaDataFrame> frames; // in file order; command frames carry no entries

    // Reads the blob from its start (its 4-byte length prefix is the first,
    // uninterpreted word). Throws QorvaError "Bad MSA control data" on any
    // short read.
    static msaControl read(mIMemFile& blob);
    bool validFrame(int i) const { return i >= 0 && i < static_cast<int>(frames.size()); }
};

} // namespace Qor
