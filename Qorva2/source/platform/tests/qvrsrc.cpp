// Writes one module resource file.
//   qvrsrc vers <file> <short version>      a version record
//   qvrsrc strlist <file> <string>...       a string list
//   qvrsrc raw <file> <text>                the text's bytes
//   qvrsrc --help                           this usage on stdout
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr char const* kUsage =
    "usage: qvrsrc vers <file> <short version>\n"
    "       qvrsrc strlist <file> <string>...\n"
    "       qvrsrc raw <file> <text>\n";

int usage(bool asked)
{
    std::fputs(kUsage, asked ? stdout : stderr);
    return asked ? 0 : 2;
}

// Up to three numbers of 0-255 joined by dots, then optionally a release
// stage (d, a, b, f or r) and its number: "2.1.3", "1.05b7".
bool isShortVersion(std::string const& s)
{
    std::size_t i = 0;
    for (int field = 0; field < 3; ++field) {
        std::size_t start = i;
        unsigned value = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 3)
            value = value * 10 + static_cast<unsigned>(s[i++] - '0');
        if (i == start || value > 255)
            return false;
        if (i == s.size() || s[i] != '.' || field == 2)
            break;
        ++i;
    }
    if (i < s.size() && std::strchr("dabfr", s[i])) {
        std::size_t start = ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 3)
            ++i;
        if (i == start)
            return false;
    }
    return i == s.size();
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
            return usage(true);
    if (argc < 3 || argv[1][0] == '-')
        return usage(false);
    std::string kind = argv[1];
    std::filesystem::path out = argv[2];
    std::string bytes;
    if (kind == "vers" && argc == 4) {
        std::string s = argv[3];
        if (!isShortVersion(s)) {
            std::fprintf(stderr, "qvrsrc: \"%s\" is not a version (like 2.1.3 or 1.05b7)\n", s.c_str());
            return 2;
        }
        bytes.assign("\x01\x00\x80\x00\x00\x00", 6); // numeric fields, stage, region
        bytes += static_cast<char>(s.size());
        bytes += s;
        bytes += '\0'; // empty long version
    } else if (kind == "strlist") {
        int n = argc - 3;
        bytes += static_cast<char>((n >> 8) & 0xFF);
        bytes += static_cast<char>(n & 0xFF);
        for (int i = 3; i < argc; ++i) {
            std::string s = argv[i];
            if (s.size() > 255)
                return 2;
            bytes += static_cast<char>(s.size());
            bytes += s;
        }
    } else if (kind == "raw" && argc == 4) {
        bytes = argv[3];
    } else {
        return usage(false);
    }
    std::filesystem::create_directories(out.parent_path());
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f)
        return 1;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : 1;
}
