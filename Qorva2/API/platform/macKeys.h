// The platform key codes of the virtual keys (mKbdEvent::mVirtkey). The
// platform interface keeps this table; the display keeps its inverse.
#pragma once

#include <cstring>

namespace Qor {

// Fills `tab` (256 entries, indexed by virtual key) with platform key codes;
// 255 for a virtual key without one.
inline void fillVirtualKeyTable(unsigned char* tab)
{
    std::memset(tab, 255, 256);
    struct run {
        int first;
        unsigned char codes[26];
        int count;
    };
    static const run runs[] = {
        {1, {51, 48, 36, 56, 59}, 5},                                       // backspace .. control
        {8, {57, 53, 49, 116, 121, 119, 115, 123, 126, 124, 125}, 11},      // caps lock .. down
        {20, {117}, 1},                                                     // forward delete
        {23, {82, 83, 84, 85, 86, 87, 88, 89, 91, 92}, 10},                 // keypad 0-9
        {33, {67, 69, 78, 65, 75}, 5},                                      // keypad * + - . /
        {38, {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111}, 12}, // F1-F12
        {52, {29, 18, 19, 20, 21, 23, 22, 26, 28, 25}, 10},                 // digits 0-9
        {62,
         {0, 11, 8, 2, 14, 3, 5, 4, 34, 38, 40, 37, 46, 45, 31, 35, 12, 15, 1, 17, 32, 9, 13, 7, 16, 6},
         26},                                                   // letters A-Z
        {88, {41, 39, 43, 47, 44, 33, 30, 42, 50, 27, 24}, 11}, // ; ' , . / [ ] \ ` - =
    };
    for (run const& r : runs)
        for (int i = 0; i < r.count; ++i)
            tab[r.first + i] = r.codes[i];
}

} // namespace Qor
