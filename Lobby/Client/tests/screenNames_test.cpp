// The screen-name index: keys, federated display names, look-ups both ways
// and a display name that changes.
#include <gtest/gtest.h>

#include <string>

#include "screenNames.h"

namespace screenNames_test_unit {

using namespace lobbyClientNS;

namespace {

// The preset text shows whether getNormalizedName wrote to its output at all; for a null name it
// must not.
std::string key(char const* name)
{
    std::string out = "untouched";
    screenNameLookup::getNormalizedName(name, out);
    return out;
}

// Takes its argument by value because normalizeName changes the string in place.
std::string normalized(std::string s)
{
    normalizeName(s);
    return s;
}

TEST(ScreenNames, KeyForms)
{
    // The two forms differ. Both lower the case and drop spaces, but the key also drops tabs and
    // bytes outside ASCII: "ANN\tx\xC9y" has the key "annxy", while normalizeName keeps the tab
    // and the \xC9.
    struct {
        char const* in;
        std::string key;
        std::string norm;
    } const cases[] = {
        {"Ann Lee", "annlee", "annlee"},
        {"ANN\tx\xC9y", "annxy", "ann\tx\xC9y"},
        {"  a  b ", "ab", "ab"},
        {"", "", ""},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(key(c.in), c.key) << c.in;
        EXPECT_EQ(normalized(c.in), c.norm) << c.in;
    }
    EXPECT_EQ(key(nullptr), "untouched");
}

TEST(ScreenNames, EdgeCases)
{
    // All the steps share this index and run in order, each building on the entries left by those
    // before it, so they can't be reordered or run alone.
    screenNameLookup names;
    std::string out;
    struct step {
        char const* what;
        std::function<std::string()> run;
        std::string expected;
    };
    std::vector<step> const steps = {
        {"case and spaces are one entry",
         [&] {
             names.addScreenName("Ann Lee");
             names.addScreenName("annlee");
             names.addScreenName("ANN LEE");
             // Walks the linked list itself, since a look-up would succeed even if the three
             // spellings had made three entries.
             int n = 0;
             for (screenNameItem* i = names.first; i; i = i->next)
                 ++n;
             return std::to_string(n);
         },
         "1"},
        {"a plain name waits for its display name", [&] { return names.getNextPrettySearchName(out) ? out : "-"; },
         "annlee"},
        {"and is not in the display index", [&] { return names.findNormalizedName("annlee", out) ? out : "-"; }, "-"},
        {"the first federated name gets 1",
         [&] {
             // The part before the @ is kept and the rest gives way to a number, so the display
             // name hides the far site: Zed@Far becomes zed@1.
             names.addScreenName("Zed@Far");
             return names.findPrettyName("zed@far", out) ? out : "-";
         },
         "zed@1"},
        {"the next one with the same part gets 2",
         [&] {
             names.addScreenName("Zed@Near");
             return names.findPrettyName("ZED@NEAR", out) ? out : "-";
         },
         "zed@2"},
        {"display look-ups ignore case", [&] { return names.findNormalizedName("ZED@1", out) ? out : "-"; }, "zed@far"},
        {"removing by display name frees its number",
         [&] {
             // Zed@Near still holds 2, so the new name takes the freed 1 rather than counting on
             // to 3.
             names.removeScreenName("Zed@1");
             names.addScreenName("zed@home");
             return names.findPrettyName("zed@home", out) ? out : "-";
         },
         "zed@1"},
        {"removing by the player's name",
         [&] {
             // Spaces don't count in the key, so this spelling still reaches the entry "annlee".
             names.removeScreenName("A n n L e e");
             return names.findScreenNameItemN("annlee") ? "found" : "gone";
         },
         "gone"},
        {"no entry, no update", [&] { return names.updatePrettyName("nobody", "x") ? "updated" : "no"; }, "no"},
    };
    for (auto const& s : steps)
        EXPECT_EQ(s.run(), s.expected) << s.what;
}

TEST(ScreenNames, AChangedDisplayNameIsFoundUnderItsNewName)
{
    screenNameLookup names;
    std::string out;
    names.addScreenName("Bo");
    EXPECT_TRUE(names.updatePrettyName("bo", "Bo the Great"));
    // Bo was the only plain name waiting for a display name; once it has one, there is nothing
    // left to search for.
    EXPECT_FALSE(names.getNextPrettySearchName(out));
    EXPECT_TRUE(names.findNormalizedName("bo the great", out));
    EXPECT_EQ(out, "bo");
    names.addScreenName("Cy@net");
    EXPECT_TRUE(names.updatePrettyName("cy@net", "Cyrus"));
    // The display index must move with the change: the entry leaves its old name cy@1 and answers
    // only to the new one, in any case.
    EXPECT_FALSE(names.findNormalizedName("cy@1", out));
    EXPECT_TRUE(names.findNormalizedName("CYRUS", out));
    EXPECT_EQ(out, "cy@net");
    // The old number is free again.
    names.addScreenName("Cy@web");
    EXPECT_TRUE(names.findPrettyName("cy@web", out));
    EXPECT_EQ(out, "cy@1");
    // Removal goes by the current display name, and the entry under the player's own name cy@net
    // goes with it.
    names.removeScreenName("Cyrus");
    EXPECT_EQ(names.findScreenNameItemN("cy@net"), nullptr);
}

} // namespace

} // namespace screenNames_test_unit
