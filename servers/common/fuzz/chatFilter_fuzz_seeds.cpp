// Seeds for chatFilter_fuzz: word lists ("+word", "=stand-alone word",
// "-Nword" an exception N-'5' bytes from the word) and a last chat line that
// meets them inside words, at the edges, in capitals and as a command.
#include "qvSeedWriter.h"

#include <string>

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    struct Seed {
        const char* name;
        const char* lists;
        const char* chat;
    } const table[] = {
        {"inside_words", "+darn\n+heck\n", "darn it, what the HECK, darned heckler"},
        {"stand_alone", "=ass\n+zonk\n", "ass class assess pass ZONK"},
        {"exception", "+ass\n-3class\n-5assess\n", "a class of assessors, ass"},
        {"digits_and_edges", "+x\n=12\n+zz\n", "x12 12 zz_zz xx 12x"},
        {"command", "+blip\n", "/me says blip"},
        {"empty_lists", "", "plain words only"},
    };
    for (const Seed& s : table)
        seeds.put(s.name, std::string(s.lists) + s.chat);
    return seeds.finish();
}
