/*
 * Reads what is known of an installed package from its ini file, and prepares the pictures and
 * titles of game buttons. Every package lookup builds its path through packageInfoPath, which
 * refuses names that are not plain, and then reads the section named after the package; a refused
 * name gives the same answer as a missing value. For buttons, lookupGameSC redirects old picture
 * places, while fixupButtonImg draws a title using buttonTitleText and buttonTitleArea. Its font
 * is held by the caller between calls and must be released by a last call with a null button.
 */
#include "packageInfo.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

#include "mBitmap.h"
#include "mFont.h"
#include "mIniFile.h"
#include "runState.h"

namespace lobbyClientNS {

namespace {

// An absent key and an empty value both come back as nullopt, so callers need only one test before
// using the text.
std::optional<std::string> readPackageString(std::string_view package, std::string_view folder, char const* key)
{
    auto const path = packageInfoPath(package, folder);
    if (!path)
        return std::nullopt;
    Qor::mIniFile ini(path->c_str());
    std::string const section(package);
    std::string value = ini.getStr(section.c_str(), key, "");
    if (value.empty())
        return std::nullopt;
    return value;
}

} // namespace

// No '/' passes, so a name from a server stays a single path part. The 0x80 test keeps the result
// free of the locale, and the unsigned cast is needed because isalnum is undefined for negative
// values.
bool isPlainPackageName(std::string_view name)
{
    if (name.empty())
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        auto const u = static_cast<unsigned char>(c);
        return (u < 0x80 && std::isalnum(u)) || c == '.' || c == '_' || c == '-';
    });
}

std::optional<std::string> packageInfoPath(std::string_view package, std::string_view folder)
{
    if (!isPlainPackageName(package))
        return std::nullopt;
    std::string path(folder);
    path += package;
    path += ".ini";
    return path;
}

// Zero stands for a refused name as well as a missing file or key, and checkDownload treats it as
// nothing installed.
int getPackageVersion(std::string_view package, std::string_view folder)
{
    auto const path = packageInfoPath(package, folder);
    if (!path)
        return 0;
    Qor::mIniFile ini(path->c_str());
    std::string const section(package);
    return ini.getInt(section.c_str(), "PkgVersion", 0);
}

std::optional<std::string> getPackageHelpName(std::string_view package, std::string_view folder)
{
    return readPackageString(package, folder, "PkgHelp");
}

std::optional<std::string> getPackageHelpMenuName(std::string_view package, std::string_view folder)
{
    return readPackageString(package, folder, "PkgHelpName");
}

void updatePackageVersion(std::string_view, unsigned long) {}

// Archive and index change together or not at all: index 4 of Lobby/GameButtons1.SUI, in any
// letter case, becomes index 3 of kGameButtonsArchive, while index 5 matches no row and stays.
void lookupGameSC(char const** archive, int* index)
{
    struct mapping {
        char const* archive;
        int from;
        int to;
    };
    static constexpr mapping table[] = {
        {"Lobby/GameButtons1.SUI", 0, 9},  {"Lobby/GameButtons1.SUI", 4, 3},   {"Lobby/GameButtons1.SUI", 8, 18},
        {"Lobby/GameButtons1.SUI", 12, 0}, {"Lobby/GameButtons1.SUI", 16, 24}, {"Lobby/GameButtons2.SUI", 0, 21},
        {"Lobby/GameButtons3.SUI", 0, 12}, {"Lobby/GameButtons5.SUI", 0, 6},
    };
    if (!archive || !*archive || !index)
        return;
    for (auto const& m : table) {
        if (*index == m.from && ::strcasecmp(*archive, m.archive) == 0) {
            *archive = kGameButtonsArchive;
            *index = m.to;
            return;
        }
    }
}

// The title is cut and capitalised before the comparisons, so they match any letter case. The
// replacements are returned whole, without the cut.
std::string buttonTitleText(std::string_view title)
{
    std::string text(title.substr(0, kMaxButtonTitle));
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (text == "WUBRIK I")
        return "DRUV SLOTS";
    if (text == "WUBRIK III")
        return "SLOTS FROM CORVAN GAMING";
    return text;
}

// Centres the text inside a 2-pixel border, with the box 3 pixels higher at the top and lower at
// the bottom. For a 48 by 48 button and text of 31 by 20, side is 6 and d is 9, giving x 8, y 11,
// w 32, h 26.
textBox buttonTitleArea(int width, int height, int textW, int textH)
{
    textBox a{2, 2, width - 4, height - 4};
    if (textW < a.w) {
        int const side = (a.w - textW) / 2;
        a.x = 2 + side;
        a.w -= 2 * side;
    }
    if (textH < a.h) {
        // Without the floor of 0, text nearly as tall as the box would make d negative and push
        // the box into the border.
        int const d = std::max((a.h - textH) / 2 - 3, 0);
        a.y = 2 + d;
        a.h -= 2 * d;
    }
    return a;
}

void fixupButtonImg(Qor::mFont2*& font, Qor::mBitmap* button, char const* title, int state)
{
    if (!button) {
        if (font)
            font->release();
        font = nullptr;
        return;
    }
    // Created on first use and kept through the caller's reference, so a list of buttons shares
    // one font.
    if (!font)
        font = Qor::mFont2::create(1, 9, 800, 1000);
    if (!font)
        return; // no font archive: the plain picture
    std::string const text = buttonTitleText(title ? title : "");
    Qor::mSize<short> const size = button->getSize();
    button->pushFont(font);
    button->setBackColor(Qor::mColorSpec(0u));
    static constexpr std::uint32_t colours[3] = {0xFF000000u, 0xFF004000u, 0xFF808080u};
    if (state >= 0 && state < 3)
        button->setTextColor(Qor::mColorSpec(colours[state]));
    Qor::mRect<short> measured(2, 2, short(size.width - 4), short(size.height - 4));
    // This first pass only measures: the size left in `measured` places the box for the second
    // call, which draws.
    button->textOut(text.c_str(), measured, Qor::mBitmap::tjLeft, true, 0);
    textBox const a = buttonTitleArea(size.width, size.height, measured.width, measured.height);
    Qor::mRect<short> area(short(a.x), short(a.y), short(a.w), short(a.h));
    button->textOut(text.c_str(), area, Qor::mBitmap::tjLeft, false, 0);
    button->popFont();
}

} // namespace lobbyClientNS
