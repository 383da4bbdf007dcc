// mcc [-I DIR]... [--debug] [-S OUT.mas] -o OUT.mcb FILE.mcs
//
// Compiles a machine script. Refusals are printed as "file:line: what" and
// end with status 1; nothing is written then.
#include <cstring>
#include <iostream>
#include <string>

#include "commandLine.h"
#include "mSafeSave.h"
#include "mcc.h"

namespace {

char const* const kUsage = "usage: mcc [-I DIR]... [--debug] [-S OUT.mas] -o OUT.mcb FILE.mcs\n";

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
    std::string input, output, listing;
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
        else if (a == "-o" && hasValue)
            output = argv[++i];
        else if (!toolcli::isOption(argv[i]) && input.empty())
            input = a;
        else
            return toolcli::usage(kUsage);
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
