// pngio.h - reading and writing PNG files through libpng, for the content
// tools, the demo kit and the golden-picture tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pngio {

// A picture as 8-bit R, G, B, A samples, rows top to bottom.
struct rgba {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;         // the file carries alpha (channel or tRNS)
    std::vector<unsigned char> px; // 4 bytes per pixel
};

// An indexed picture: one palette index per pixel and the palette's colours.
struct indexed {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> index;
    std::vector<uint32_t> palette; // 0xAARRGGBB, as many as the file gives
};

// Each returns false and sets error when the file cannot be read.
bool readRGBA(std::string const& path, rgba& out, std::string& error);
// Only for colour-mapped PNG files.
bool readIndexed(std::string const& path, indexed& out, std::string& error);

// Writes 8-bit RGBA or grey samples.
bool writeRGBA(std::string const& path, int width, int height, unsigned char const* px, std::string& error);
bool writeGrey(std::string const& path, int width, int height, unsigned char const* px, std::string& error);
// Writes an indexed picture with its palette (up to 256 colours).
bool writeIndexed(std::string const& path, int width, int height, unsigned char const* index, uint32_t const* palette,
                  int colours, std::string& error);

} // namespace pngio
