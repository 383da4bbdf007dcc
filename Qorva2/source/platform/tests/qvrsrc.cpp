// Writes one module resource file.
//   qvrsrc vers <file> <short version>      a version record
//   qvrsrc strlist <file> <string>...       a string list
//   qvrsrc raw <file> <text>                the text's bytes
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: qvrsrc vers|strlist|raw <file> ...\n");
        return 2;
    }
    std::string kind = argv[1];
    std::filesystem::path out = argv[2];
    std::string bytes;
    if (kind == "vers" && argc == 4) {
        std::string s = argv[3];
        if (s.size() > 255)
            return 2;
        bytes.assign("\x01\x00\x80\x00\x00\x00", 6);   // numeric fields, stage, region
        bytes += static_cast<char>(s.size());
        bytes += s;
        bytes += '\0';                                  // empty long version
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
        std::fprintf(stderr, "qvrsrc: bad arguments\n");
        return 2;
    }
    std::filesystem::create_directories(out.parent_path());
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f)
        return 1;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : 1;
}
