// mcasm SOURCE.mas -o OUT.mcb     assemble
// mcasm -d IMAGE.mcb [-o OUT.mas] disassemble
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "commandLine.h"
#include "mcAssembler.h"

namespace {

// Converts between machine script source and binary image, one file per run. main reads the whole
// input into memory, hands it to the slotsvm assembler or disassembler, and saves the result
// through writeAll; only disassembly may go to stdout instead. Failures after argument parsing
// return 1.
char const kUsage[] =
    "usage: mcasm SOURCE.mas -o OUT.mcb      assembles a machine script\n"
    "       mcasm -d IMAGE.mcb [-o OUT.mas]  disassembles one (to stdout without -o)\n";

int usage()
{
    return toolcli::usage(kUsage);
}

bool readAll(std::string const& path, std::string& out)
{
    // Binary mode keeps every byte as stored, which matters because this reader serves images as
    // well as source text.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Written beside the target and renamed over it, so a failed run never
// leaves half a file.
bool writeAll(std::string const& path, void const* data, std::size_t size)
{
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(static_cast<char const*>(data), static_cast<std::streamsize>(size)))
            return false;
    }
    // The inner block has already destroyed the stream, so its buffer is flushed and the file
    // closed before the rename exposes it under the target name.
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    bool dis = false;
    std::string input, output;
    // Options and the input name may come in any order; a second input name ends in the usage
    // text, while a repeated -o replaces the earlier one.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-d"))
            dis = true;
        else if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            output = argv[++i];
        else if (input.empty() && !toolcli::isOption(argv[i]))
            input = argv[i];
        else
            return usage();
    }
    if (input.empty() || (!dis && output.empty()))
        return usage();
    std::string bytes;
    if (!readAll(input, bytes)) {
        std::cerr << input << ": cannot read\n";
        return 1;
    }
    if (dis) {
        std::string text, error;
        bool ok = slotsvm::disassemble(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size(), text, error);
        if (output.empty())
            std::cout << text;
        else if (!writeAll(output, text.data(), text.size())) {
            std::cerr << output << ": cannot write\n";
            return 1;
        }
        // Tested only after the output step, so whatever text a failed disassembly produced is
        // still printed or saved before the error and exit status 1.
        if (!ok) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
        return 0;
    }
    slotsvm::AsmResult r = slotsvm::assemble(bytes, input);
    if (!r.ok) {
        std::cerr << r.error << "\n";
        return 1;
    }
    if (!writeAll(output, r.image.data(), r.image.size())) {
        std::cerr << output << ": cannot write\n";
        return 1;
    }
    return 0;
}
