// Seeds for menu_fuzz: one small menu definition per record layout, with a
// font record, a plug-in theme record, separators and shortcuts.
#include <string>

#include "dialogSource.h"
#include "qvSeedWriter.h"

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    std::string const src = R"(
font kind 3
theme plugin nothere data
menu id=7 text="m" font=0 stdfont=2
item 1 "Open|^O"
separator
item 2 "Quit"
)";
    for (int v : {1, 2, 4, 5, 6, 7, 11}) {
        std::string text = v == 11 ? src : src.substr(src.find("theme"));
        auto b = suidialog::compileMenu(text, "seed", v);
        seeds.put("menu_v" + std::to_string(v), std::string(b.begin(), b.end()));
    }
    return seeds.finish();
}
