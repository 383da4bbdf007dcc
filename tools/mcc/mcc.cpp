// mcc [-I DIR]... [--debug] [-S OUT.mas] -o OUT.mcb FILE.mcs
// mcc [-I DIR]... --machines LISTING --out DIR [--jobs N]
//
// Compiles a machine script. Refusals are printed as "file:line: what" and
// end with status 1; nothing is written then. With --machines, compiles
// and checks every machine of a listing ("<id> <folder>/<file>.mcb" lines,
// the sources <id>.mcs beside it) into DIR.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "commandLine.h"
#include "mSafeSave.h"
#include "mcc.h"
#include "mccMachines.h"

namespace {

char const* const kUsage =
    "usage: mcc [-I DIR]... [--debug] [-S OUT.mas] -o OUT.mcb FILE.mcs\n"
    "       mcc [-I DIR]... --machines LISTING --out DIR [--jobs N]\n";

bool save(std::string const& path, std::string const& bytes)
{
    std::string why;
    if (Qor::replaceFile(path, bytes, why))
        return true;
    std::cerr << "mcc: " << path << ": " << why << "\n";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    mcc::Options options;
    std::string input, output, listing, machines, outDir;
    int jobs = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "-I" && hasValue)
            options.includeDirs.push_back(argv[++i]);
        else if (a.rfind("-I", 0) == 0 && a.size() > 2)
            options.includeDirs.push_back(a.substr(2));
        else if (a == "--debug")
            options.debug = true;
        else if (a == "-S" && hasValue)
            listing = argv[++i];
        else if (a == "--machines" && hasValue)
            machines = argv[++i];
        else if (a == "--out" && hasValue)
            outDir = argv[++i];
        else if (a == "--jobs" && hasValue) {
            long long n = 0;
            if (!toolcli::parseNumber(argv[++i], 1, 64, n))
                return toolcli::usage(kUsage);
            jobs = int(n);
        } else if (a == "-o" && hasValue)
            output = argv[++i];
        else if (!toolcli::isOption(argv[i]) && input.empty())
            input = a;
        else
            return toolcli::usage(kUsage);
    }
    if (!machines.empty()) {
        if (outDir.empty() || !input.empty() || !output.empty())
            return toolcli::usage(kUsage);
        std::vector<std::string> problems = mcc::compileMachines(machines, outDir, options, jobs);
        for (std::string const& p : problems)
            std::cerr << "mcc: " << p << "\n";
        return problems.empty() ? 0 : 1;
    }
    if (input.empty() || output.empty())
        return toolcli::usage(kUsage);
    mcc::Result r = mcc::compile(input, options, mcc::diskReader());
    if (!r.ok) {
        std::cerr << r.error << "\n";
        return 1;
    }
    if (!listing.empty() && !save(listing, r.assembly))
        return 1;
    std::string image(r.image.begin(), r.image.end());
    return save(output, image) ? 0 : 1;
}
