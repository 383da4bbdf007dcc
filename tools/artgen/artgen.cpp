// artgen - draws the pictures of resource archives from style sheets.
//
//   artgen STYLESHEET OUT [FONTDIR]
//   artgen MODE ...            (the modes other source files register)
//
// A style sheet has a line per entry, `INDEX WxH KIND [key=value ...]`, and
// `palette NAME role=#RRGGBB ...` lines; README.md beside this file lists
// the kinds. The same sheet gives the same bytes every run.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "artgen.h"
#include "commandLine.h"
#include "mError.h"

namespace {

constexpr char const* kFontDir = "/usr/share/fonts/truetype/dejavu";

std::string usageText()
{
    return "usage: artgen STYLESHEET OUT [FONTDIR]\n" + artgen::modeUsage();
}

std::string readText(std::string const& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        throw artgen::artError(path + ": cannot open the style sheet");
    if (S_ISDIR(st.st_mode))
        throw artgen::artError(path + ": is a folder; a style sheet is a text file");
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        throw artgen::artError(path + ": cannot read the style sheet");
    return text;
}

int drawSheet(std::string const& sheetPath, std::string const& out, std::string const& fontDir)
{
    artgen::sheet s = artgen::readSheet(sheetPath, readText(sheetPath), fontDir);
    // The framework's archive writer takes relative paths from the
    // preferences folder: the tool's paths are taken from the current one.
    std::filesystem::path target = std::filesystem::absolute(out);
    std::error_code ec;
    if (!std::filesystem::is_directory(target.parent_path(), ec))
        throw artgen::artError(target.string() + ": the folder " + target.parent_path().string() + " does not exist");
    artgen::buildArchive(s, target.string());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string usage = usageText();
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(usage.c_str(), true);
    for (int i = 1; i < argc; ++i)
        if (toolcli::isOption(argv[i]))
            return toolcli::usage(usage.c_str());
    if (argc < 2)
        return toolcli::usage(usage.c_str());
    try {
        if (artgen::modeFn mode = artgen::findMode(argv[1]))
            return mode(argc - 1, argv + 1);
        if (argc == 3 || argc == 4)
            return drawSheet(argv[1], argv[2], argc == 4 ? argv[3] : kFontDir);
    } catch (artgen::artError const& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    } catch (Qor::mError const& e) {
        std::fprintf(stderr, "artgen: %s\n", e.errorText().c_str());
        return 1;
    } catch (std::bad_alloc const&) {
        std::fprintf(stderr, "artgen: out of memory\n");
        return 1;
    }
    return toolcli::usage(usage.c_str());
}
