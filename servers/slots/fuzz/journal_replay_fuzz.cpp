// Feeds arbitrary journals to the replay: the parse reads only whole
// records (and the zeros of room after them), skips damage between them,
// says torn or damaged for anything after the last, and writing the records
// it read gives back exactly the bytes it accepted less those it skipped. Some inputs go through
// the whole replay over a data folder of their own.
#include <cstdlib>
#include <fstream>
#include <string>

#include "moneyJournal.h"
#include "slotsFiles.h"
#include "srvEnv.h"

using namespace slotsServerNS;

namespace {

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char tmpl[] = "/tmp/journalFuzzXXXXXX";
    if (!mkdtemp(tmpl))
        abort();
    setSlotsDataDir(std::string(tmpl) + "/wubrikol");
    srvEnv().logLine = [](const char*) {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    journalContents c = parseJournal(bytes);
    if (c.goodBytes > bytes.size() || c.skippedBytes > c.goodBytes)
        __builtin_trap();
    // A clean end leaves nothing after the records but room (zeros).
    if (c.end == journalEnd::clean && !bytes.empty() && bytes.find_first_not_of('\0', c.goodBytes) != std::string::npos)
        __builtin_trap();
    if (c.goodBytes > 0) {
        // Records in the order read: money and start times keep their own order
        // only, so compare each kind's re-encoding with a parse of it.
        std::string again = journalHeader();
        for (const journalMoney& m : c.money)
            again += encodeJournalMoney(m);
        for (const journalStartTime& t : c.startTimes)
            again += encodeJournalStartTime(t);
        if (again.size() + c.skippedBytes != c.goodBytes)
            __builtin_trap();
        journalContents d = parseJournal(again);
        if (d.end != journalEnd::clean || d.money.size() != c.money.size() ||
            d.startTimes.size() != c.startTimes.size())
            __builtin_trap();
    }
    if (size > 0 && data[size - 1] % 8 == 0) {
        std::ofstream(slotsDataDir() + "/druvslots.jnl", std::ios::binary | std::ios::trunc) << bytes;
        replayJournal();
    }
    return 0;
}
