// Dialog definitions: the records of an archive entry of type 10 as the
// reader holds them while it builds a dialog's tree of controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mCtl.h"

namespace Qor {

class mSuitCase;

// One control's common record: 15 words up to version 3, 19 from 4; two
// 32-bit words; 3 bytes in version 1, 4 from 2; the text.
struct mCtl::sc_ctl_common {
    enum : int {
        wId = 0,
        wPriority = 2,
        wX = 3,
        wY = 4,
        wWidth = 5,
        wHeight = 6,
        wTheme = 7,
        wFontSel = 9,
        wFont = 10,
        wStdFont = 11,
        wImageSel = 12,
        wImage = 13,
        wInsets = 15
    };
    int version = 0;
    std::uint16_t words[19] = {};
    std::uint32_t attrib = 0;
    std::uint32_t colour = 0;
    std::uint8_t bytes[4] = {}; // visible, enabled, text length, reserved
    std::string text;

    short s(int w) const { return static_cast<short>(words[w]); }
};

// What one definition has loaded: the archive, the fonts, pictures and
// themes its lists name (one reference each, given back when reading ends
// however it ends) and how deep the child records nest.
struct mCtl::scase_load {
    explicit scase_load(mSuitCase* a) : archive(a) {}
    ~scase_load();
    scase_load(scase_load const&) = delete;
    scase_load& operator=(scase_load const&) = delete;

    int version = 0;
    mSuitCase* archive;
    std::vector<mFont*> fonts;
    std::vector<mBitmap*> images;
    std::vector<mTheme*> themes; // null where a theme could not be had
    int depth = 0;
};

// What the selectors of a record name, each with one reference for the
// caller, or null.
struct mDialogDefs {
    static mBitmap* image(std::uint16_t selector, std::uint16_t number, mCtl::scase_load& load);
    static mFont* font(mCtl::sc_ctl_common const& c, mCtl::scase_load& load);
    static mTheme* theme(std::uint16_t selector, mCtl::scase_load& load);
};

namespace dialogdef {
// Child records nest at most this deep; deeper is an invalid definition.
constexpr int kMaxDepth = 64;

// A file name from a definition reduced to a plain name: its last path part;
// empty when that is empty, ".", ".." or holds a NUL (logged as refused).
std::string plainName(std::string const& name);
// The archive a definition names, by its plain name: beside the archive at
// `besideOf` when there is such a file, else as a plain name from the
// search directories. Null when refused or not there.
class mSuitCase* openArchive(std::string const& written, std::string const& besideOf);
// The composite theme of the archive a definition names (null, logged,
// when the archive is missing or no theme archive).
class mTheme* compositeTheme(std::string const& written, std::string const& besideOf);
} // namespace dialogdef

} // namespace Qor
