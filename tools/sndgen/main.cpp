// sndgen SPEC OUTDIR: writes OUTDIR/NAME.wav for every sound of the
// description SPEC (see sndgen.h).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "commandLine.h"
#include "mSafeSave.h"
#include "sndgen.h"

namespace {
// Reads the whole description named by the first argument, parses it, then renders and writes one
// WAV per sound into the directory named by the second. Parsing finishes before the first file is
// written, so a bad line leaves no output behind. A failed write ends the run and keeps the files
// already written.
constexpr char kUsage[] =
    "usage: sndgen SPEC OUTDIR\n"
    "  writes OUTDIR/NAME.wav (22,050 Hz, 16-bit mono) for every sound SPEC describes\n";
}

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    if (argc != 3 || toolcli::isOption(argv[1]) || toolcli::isOption(argv[2]))
        return toolcli::usage(kUsage);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sndgen: %s: cannot open\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        for (sndgen::sound const& s : sndgen::parse(text.str())) {
            std::string path = std::string(argv[2]) + "/" + s.name + ".wav";
            std::string why;
            if (!Qor::replaceFile(path, sndgen::wavFile(sndgen::render(s)), why)) {
                std::fprintf(stderr, "sndgen: %s: %s\n", path.c_str(), why.c_str());
                return 1;
            }
        }
    } catch (std::runtime_error const& e) {
        // The exception text already begins with its line number, so the result reads SPEC:LINE:
        // what.
        std::fprintf(stderr, "sndgen: %s:%s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
