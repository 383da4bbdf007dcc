// Fuzz target: ini text and memory-stream reads over untrusted bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "mIniFile.h"
#include "mStream.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // Memory stream: lines, words and longs over the same bytes.
    {
        Qor::mIMemFile in(data, size, false);
        size_t lines = 0;
        while (!in.atEOF() && lines <= size) {
            in.readLine();
            ++lines;
        }
        in.seek(0, Qor::mFile::fromStart);
        uint16_t w[3];
        uint32_t l[3];
        while (in.readWords(w, 3, true) > 0 && in.readLongs(l, 3, false) >= 0) {
        }
    }
    // The ini reader goes through a file, as in the programs.
    static std::string path = "/tmp/qv_ini_fuzz_" + std::to_string(::getpid()) + ".ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    {
        Qor::mIniFile ini(path.c_str());
        ini.getStr("Main", "size", nullptr);
        ini.getInt("Main", "size", 0);
        ini.getNum("Main", "size", 0);
        ini.getNum("", "", 0);
    }
    return 0;
}
