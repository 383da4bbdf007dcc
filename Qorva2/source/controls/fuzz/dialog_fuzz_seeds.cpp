// Seeds for dialog_fuzz: one small definition per record layout, with every
// control kind, nested children, lists and image references.
#include <string>

#include "dialogSource.h"
#include "qvSeedWriter.h"

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    std::string const src = R"(
font kind 3
image missing.sui 1
theme plugin nothere data
dialog id=1 w=60 h=60 text="d" attrib=0xA insets=1,1,1,1
push id=2 x=1 y=1 w=20 h=10 text="OK" theme=0xFFFE image=1 imagenum=0 pressed=2,0 disabled=1,0
group id=3 x=1 y=12 w=40 h=40 {
  radio id=4 x=1 y=1 w=20 h=8 text="a"
  edit id=5 x=1 y=10 w=30 h=12 text="edit" attrib=0x3F
}
text id=6 x=1 y=1 w=50 h=30 text="<!x><html>t"
numedit id=7 w=20 h=10 step=1 page=10 value=5 max=20 min=0
tabs id=8 w=30 h=10 tab=1:"one"
user id=9
richedit id=10 w=30 h=20 theme=0 font=2 fontnum=0
)";
    for (int v : {1, 2, 4, 5, 6, 7, 11}) {
        // Only layout 11 gets the whole text. The other layouts start at the first "image", which
        // cuts off the font line above it, while the records below, such as the rich edit with
        // font=2, stay the same. A line that is to be seen by layout 11 alone therefore has to
        // stand before the image line.
        std::string text = v == 11 ? src : src.substr(src.find("image"));
        auto b = suidialog::compileDialog(text, "seed", v);
        // The layout number ends the name, so layout 7 gives "gallery_v7" and no two seeds share a
        // name.
        seeds.put("gallery_v" + std::to_string(v), std::string(b.begin(), b.end()));
    }
    return seeds.finish();
}
