// Seeds for comptheme_fuzz: choice strings for a plain archive, one with a
// header and shadowed edge pictures, one with too few entries and one whose
// header is packed as plain data, and two with block fonts whose dialogs
// of every kind get drawn.
#include <string>

#include "qvSeedWriter.h"

namespace {

// count choice, header flags, then the header values and switches.
std::string choices(int count, int flags, int edgeW, int edgeH, int pattern)
{
    std::string s;
    s.push_back(static_cast<char>(count - 160));
    s.push_back(static_cast<char>(flags));
    for (int i = 0; i < 44; i++)
        s.push_back(static_cast<char>(i < 40 ? (i % 4 == 0 ? i / 4 : 0) : (i % 2)));
    for (int e = 0; e < count; e++) {
        s.push_back(0);
        s.push_back(static_cast<char>(edgeW));
        s.push_back(static_cast<char>(edgeH));
        s.push_back(static_cast<char>(pattern));
    }
    for (char c : {120, 60, 6, 20, 8, 10, 0x91, 0})
        s.push_back(c);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    seeds.put("plain168", choices(168, 0, 4, 4, 0));
    seeds.put("header192", choices(192, 1, 7, 5, 0x2A));
    seeds.put("short167", choices(167, 1, 3, 3, 9));
    seeds.put("plaindata170", choices(170, 3, 5, 2, 0x11));
    seeds.put("fonts192", choices(192, 1 | 8, 6, 6, 0x2A));
    seeds.put("fontsplain180", choices(180, 8, 9, 4, 0x05));
    return seeds.finish();
}
