// Writes the journal replay's seed corpus: a clean journal of money and
// start-time records, a torn one, one damaged where a later record replaces
// the damaged one and one damaged where none does.
#include <fstream>
#include <string>

#include "moneyJournal.h"

using namespace slotsServerNS;

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string dir = argv[1];
    journalMoney ann;
    ann.key = "ann";
    ann.bankroll = qvMoney::Money::cents(2499800);
    ann.credit = 398;
    ann.denomination = 100;
    ann.streams[{1001u, 0u}] = 3;
    ann.streams[{7002u, 0xFFFFFFFFu}] = 10;
    const std::string money = encodeJournalMoney(ann);
    const std::string start = encodeJournalStartTime({2001, 1700000000});
    const std::string clean = journalHeader() + money + start + money;
    std::string damaged = clean;
    damaged[12] ^= 0x40;
    journalMoney bob = ann;
    bob.key = "bob";
    std::string lostBob = encodeJournalMoney(bob);
    lostBob[lostBob.size() - 3] ^= 0x08;
    const struct {
        const char* name;
        std::string bytes;
    } seeds[] = {
        {"clean", clean},
        {"torn", clean.substr(0, clean.size() - 5)},
        {"damaged", damaged},
        {"lost", journalHeader() + money + lostBob + start + money},
    };
    for (const auto& s : seeds)
        std::ofstream(dir + "/" + s.name, std::ios::binary | std::ios::trunc) << s.bytes;
    return 0;
}
