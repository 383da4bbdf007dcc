/*
 * Reads the gate's id lists and decides, before a machine is played, whether it is played, skipped
 * or failed. The verdict crosses two facts, whether the machine has a script and whether the
 * expected-missing set names it.
 */
#include "gateLists.h"

#include <fstream>

#include "scriptData.h"

namespace scriptdesk {

std::set<std::uint32_t> listedIds(std::string const& path)
{
    std::set<std::uint32_t> ids;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t digits = 0;
        // Nine digits at most, so stoul's value fits 32 bits; a tenth digit fails the test below
        // and the line is ignored.
        while (digits < line.size() && digits < 9 && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        if (digits > 0 &&
            (digits == line.size() || line[digits] == ' ' || line[digits] == '\t' || line[digits] == '\r'))
            ids.insert(std::uint32_t(std::stoul(line.substr(0, digits))));
    }
    return ids;
}

ListedVerdict listedVerdict(std::uint32_t id, std::set<std::uint32_t> const& expectedMissing)
{
    std::string source, why;
    bool const scripted = slotmath::scriptShipped(id, MCC_SCRIPTS_DIR) && slotmath::scriptData(id, source, why);
    bool const expected = expectedMissing.count(id) > 0;
    std::string const name = std::to_string(id) + ": ";
    if (scripted && expected)
        return {ListedVerdict::Kind::fail, name + "has a script now: take it off the expected-missing list"};
    if (scripted)
        return {ListedVerdict::Kind::play, ""};
    if (expected)
        return {ListedVerdict::Kind::skip, name + "no script yet (expected)"};
    // `why` is still empty when scriptShipped said no, because scriptData was then not called.
    return {ListedVerdict::Kind::fail, name + "no script: " + (why.empty() ? "its family has no shell" : why)};
}

} // namespace scriptdesk
