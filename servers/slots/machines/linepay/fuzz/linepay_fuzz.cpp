// Fuzz target: hostile client reports (sub-commands 130-139 with any
// arguments) and any result records (stops and words) played on every
// line-pay machine at bets the spin driver lets through, some as respins on
// any held record. Nothing may read outside its tables, overflow or pay a
// negative amount.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "allMachines.h"
#include "machineFactory.h"
#include "../../../tests/testSpin.h"
#include "video2Data.h"

namespace {

using namespace QV_SERVER_NS;

// The line-pay machines with data: 8014-8030 and 8111-8120.
std::vector<uint32_t> linePayIds()
{
    std::vector<uint32_t> ids;
    size_t count = 0;
    const v2Data* all = video2Data(count);
    for (size_t i = 0; i < count; ++i)
        if ((all[i].id >= 8014 && all[i].id <= 8030) || (all[i].id >= 8111 && all[i].id <= 8120))
            ids.push_back(all[i].id);
    return ids;
}

struct reader {
    const uint8_t* p;
    size_t n;
    template <class T>
    T take()
    {
        T v{};
        size_t k = n < sizeof v ? n : sizeof v;
        std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool registered = (registerAllMachines(), true);
    (void)registered;
    static const std::vector<uint32_t> ids = linePayIds();
    reader in{data, size};
    const uint32_t id = ids[in.take<uint8_t>() % ids.size()];
    const v2Data* d = findVideo2Data(id);
    std::unique_ptr<SlotsMachine> m = machineFactory::create(id);
    if (!d || !m || m->machineId != id)
        return 0;
    for (int steps = 0; in.n > 0 && steps < 64; ++steps) {
        if (in.take<uint8_t>() % 2 == 0) {
            int sub = 130 + in.take<uint8_t>() % 10;
            int a = in.take<int32_t>(), b = in.take<int32_t>();
            m->UpdateSomeValues(sub, a, b, 0, 0);
            continue;
        }
        tag_SLOTS_RESULT r{};
        for (int16_t& s : r.stops)
            s = in.take<int16_t>();
        for (int32_t& w : r.words) {
            // The server's words lie in 1 .. 2^31 - 2.
            uint32_t v = in.take<uint32_t>() % 2147483646u;
            w = int32_t(v + 1);
        }
        clearSpin();
        g_spin.betpl = 1 + in.take<uint8_t>() % d->coinsPerLine;
        g_spin.lines = 1 + in.take<uint8_t>() % d->lines;
        g_spin.nPay = 0;
        // Respins of the machines that hold reels, with any held record.
        if (in.take<uint8_t>() % 4 == 0) {
            int held[6];
            for (int& h : held)
                h = in.take<int32_t>();
            m->CalcRespinResult(g_spin, &r, held);
        } else {
            m->CalcResult(g_spin, &r);
        }
        if (g_spin.nPay < 0)
            __builtin_trap();
    }
    return 0;
}
