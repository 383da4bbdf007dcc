// Writes the control data of archive animations for the tests and the
// fuzzer's seeds.
#pragma once

#include <cstdint>
#include <vector>

#include "stm2Writer.h"

namespace msa {

using stm2::bytes;
using stm2::le16;
using stm2::le32;

// Lays out animation control data as little-endian bytes from plain structs that a caller fills
// in. control::write puts out a fixed header, one zero word pair per frame and then the frame
// records, and sets the length prefix last. Links are frame indices with -1 for none. Values are
// cut to their field width without a check, so the ranges are the caller's duty.
struct frame {
    unsigned flags = 0, xFrame = 0, yFrame = 0;
    int next = -1, prevAlt = -1, nextAlt = -1, base = 0, sound = 0;
    std::vector<int> command;              // 5 words: a command frame
    std::vector<std::vector<int>> entries; // (entry, x, y) each
    std::vector<unsigned char> trailer;    // L + 1 bytes: empty, or at least 2
};

struct control {
    unsigned objects = 2, width = 200, height = 100;
    std::uint32_t frameTime = 100;
    std::vector<frame> frames;

    bytes write() const
    {
        bytes b;
        le32(b, 0); // the length prefix, set below
        le32(b, 0);
        le16(b, objects);
        le16(b, width);
        le16(b, height);
        le32(b, frameTime);
        b.insert(b.end(), 8, 0);
        le32(b, 0xC0FFEE);
        le16(b, static_cast<unsigned>(frames.size()));
        for (std::size_t i = 0; i < frames.size(); i++)
            le32(b, 0);
        for (frame const& f : frames) {
            // A non-empty command list sets 0x100 and selects the record's form below; such a
            // frame's entries are not written.
            le16(b, (f.command.empty() ? 0u : 0x100u) | f.flags);
            le16(b, 0);
            le16(b, f.xFrame);
            le16(b, f.yFrame);
            le16(b, 0);
            for (int v : {f.next, f.prevAlt, f.nextAlt, f.base, f.sound})
                le16(b, static_cast<unsigned>(v) & 0xFFFF);
            if (!f.command.empty()) {
                for (int v : f.command)
                    le16(b, static_cast<unsigned>(v) & 0xFFFF);
                le16(b, 0);
            } else {
                le16(b, static_cast<unsigned>(f.entries.size()));
                for (auto const& e : f.entries)
                    for (int v : e)
                        le16(b, static_cast<unsigned>(v) & 0xFFFF);
            }
            // States one less than the bytes that follow, so 3 bytes state 2. A single byte would
            // state 0, just like an empty trailer.
            le16(b, f.trailer.empty() ? 0u : static_cast<unsigned>(f.trailer.size() - 1));
            b.insert(b.end(), f.trailer.begin(), f.trailer.end());
        }
        // The prefix does not count itself. One frame with one entry and no trailer takes 32 + 4 +
        // 30 = 66 bytes, so it holds 62.
        std::uint32_t n = static_cast<std::uint32_t>(b.size() - 4);
        for (int i = 0; i < 4; i++)
            b[static_cast<std::size_t>(i)] = static_cast<unsigned char>(n >> (8 * i));
        return b;
    }
};

} // namespace msa
