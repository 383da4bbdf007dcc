// Seeds for iniFile_fuzz: files written by the ini writer itself, as saved
// (LF) and with the other line ends the reader accepts (CRLF, CR).
#include "mIniFile.h"
#include "qvSeedWriter.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string withEnds(std::string const& text, char const* eol)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += eol;
        else
            out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    std::string path = "/tmp/qv_ini_seeds_" + std::to_string(::getpid()) + ".ini";
    {
        Qor::mIniFile ini(path.c_str());
        ini.setInt("Main", "size", 12);
        ini.setStr("Main", "name", "Lobby West");
        ini.setStr("Main", "hex", "0x7fffffff");
        ini.setInt("Window", "left", -40);
        ini.setStr("Window", "empty", "");
        ini.setStr("", "top", "no section");
        ini.saveData();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    seeds.put("saved_lf", text.str());
    seeds.put("saved_crlf", withEnds(text.str(), "\r\n"));
    seeds.put("saved_cr", withEnds(text.str(), "\r"));
    return seeds.finish();
}
