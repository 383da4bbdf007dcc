// The lobby's help pages against the program they describe: every control a
// page names in bold is one the player can find under that name (a menu
// item, a button, a choice in a dialog, a group button), and a page that
// sends the player to a menu names there an item that menu has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace helpPages_test_unit {

namespace {

namespace fs = std::filesystem;

std::string readFile(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A menu's items as its entry names them, without the key after "|".
struct menus {
    std::map<std::string, std::set<std::string>> items; // menu name -> items
};

std::string withoutKey(std::string text)
{
    return text.substr(0, text.find('|'));
}

menus readMenus()
{
    menus m;
    std::regex const title(R"re(^menu .*text="([^"]*)")re");
    std::regex const item(R"re(^item \d+ "([^"]*)")re");
    for (auto const& e : fs::directory_iterator(fs::path(QV_LOBBY_SRC) / "menus")) {
        std::istringstream in(readFile(e.path()));
        std::string line, name;
        std::smatch got;
        while (std::getline(in, line)) {
            if (std::regex_search(line, got, title))
                name = got[1];
            else if (std::regex_search(line, got, item))
                m.items[name].insert(withoutKey(got[1]));
        }
    }
    // The Game menu's first item is named by the program, by the way it
    // logs in.
    m.items["Game"].insert("Change player or go offline...");
    m.items["Game"].insert("Change player or go online...");
    return m;
}

// Every text a player reads on a control: the dialogs' buttons, choices
// and labels, the menus' items and the group buttons' pictures. Dialog
// titles are not controls.
std::set<std::string> controlNames(menus const& m)
{
    std::set<std::string> names;
    std::regex const ctl(R"re(^\s*(push|radio|twostate|static) .*text="([^"]*)")re");
    for (auto const& e : fs::directory_iterator(fs::path(QV_LOBBY_SRC) / "dialogs")) {
        std::istringstream in(readFile(e.path()));
        std::string line;
        std::smatch got;
        while (std::getline(in, line))
            if (std::regex_search(line, got, ctl))
                names.insert(got[2]);
    }
    for (auto const& [menu, items] : m.items)
        names.insert(items.begin(), items.end());
    std::istringstream parts(readFile(fs::path(QV_LOBBY_SRC) / "art" / "UIParts.style"));
    std::regex const label(R"re(bevel .*label="([^"]*)")re");
    std::string line;
    std::smatch got;
    while (std::getline(parts, line))
        if (std::regex_search(line, got, label))
            names.insert(got[1]);
    // The lobby window's chat buttons are made by the program.
    names.insert("Send");
    return names;
}

// A bold text that holds a word (smiley codes hold none) names a control.
bool namesAControl(std::string const& bold)
{
    return std::regex_search(bold, std::regex("[A-Za-z]{2}"));
}

std::string spaced(std::string s)
{
    return std::regex_replace(s, std::regex(R"re(\s+)re"), " ");
}

std::vector<std::string> paragraphs(std::string const& page)
{
    std::vector<std::string> out;
    std::regex const para(R"re(<p>([\s\S]*?)</p>)re");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), para); it != std::sregex_iterator(); ++it)
        out.push_back(spaced((*it)[1]));
    return out;
}

std::vector<std::string> bolds(std::string const& text)
{
    std::vector<std::string> out;
    std::regex const b(R"re(<b>([\s\S]*?)</b>)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), b); it != std::sregex_iterator(); ++it)
        out.push_back(spaced((*it)[1]));
    return out;
}

std::vector<fs::path> helpPages()
{
    std::vector<fs::path> pages;
    for (auto const& e : fs::directory_iterator(fs::path(QV_LOBBY_SRC) / "help"))
        if (e.path().extension() == ".html")
            pages.push_back(e.path());
    return pages;
}

} // namespace

TEST(LobbyHelpPages, BoldNamesAreTheControlsAsNamed)
{
    menus const m = readMenus();
    std::set<std::string> const names = controlNames(m);
    std::vector<fs::path> const pages = helpPages();
    ASSERT_GE(pages.size(), 5u);
    for (fs::path const& page : pages)
        for (std::string const& b : bolds(readFile(page))) {
            if (namesAControl(b)) {
                EXPECT_TRUE(names.count(b)) << page.filename() << " names \"" << b << "\", no control of that name";
            }
        }
}

TEST(LobbyHelpPages, AMenuNamedHasTheItemNamed)
{
    menus const m = readMenus();
    std::regex const menuRef(R"re([Tt]he (\w+) menu)re");
    for (fs::path const& page : helpPages())
        for (std::string const& p : paragraphs(readFile(page))) {
            for (auto it = std::sregex_iterator(p.begin(), p.end(), menuRef); it != std::sregex_iterator(); ++it) {
                std::string const menu = (*it)[1];
                ASSERT_TRUE(m.items.count(menu)) << page.filename() << " speaks of a " << menu << " menu";
                bool named = false;
                for (std::string const& b : bolds(p))
                    named = named || m.items.at(menu).count(b);
                EXPECT_TRUE(named) << page.filename() << ": \"" << p << "\" names none of the " << menu
                                   << " menu's items";
            }
        }
}

} // namespace helpPages_test_unit
