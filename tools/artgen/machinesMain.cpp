// artgen_machines: the machine-art mode of artgen as a program of its own,
//   artgen_machines machines DUMP STYLEDIR OUTDIR [--machines ID,...] [--check]
#include <cstdio>
#include <cstring>

#include "commandLine.h"
#include "machinesMode.h"

namespace {

constexpr char const* kUsage = "usage: artgen_machines machines DUMP STYLEDIR OUTDIR [--machines ID,ID,...] [--check]\n";

} // namespace

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    if (argc < 2 || std::strcmp(argv[1], "machines") != 0)
        return toolcli::usage(kUsage);
    return artgen::machinesMode(argc - 2, argv + 2);
}
