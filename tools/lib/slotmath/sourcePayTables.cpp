#include "sourcePayTables.h"

#include <array>

#include "video1ScriptTables.h"
#include "videoEngine.h"

namespace slotmath {

namespace srv = QV_SERVER_NS;

std::vector<bool> sourceTablesPlayed(uint32_t machineId, placedMachine& m, uint32_t every)
{
    std::vector<bool> out;
    const srv::video1Source* v = srv::findVideo1Source(machineId);
    if (!v || !v->tables)
        return out;
    const srv::video1SourceTables t = v->tables();
    std::array<int32_t, kPlacedWords> base{};
    base.fill(3);
    for (int i = 0; i < t.payCount; ++i) {
        const srv::lineTable& lt = *t.pays[i].table;
        int agree = 0;
        for (int k = 0; k < lt.count; ++k) {
            const srv::payRow& r = lt.rows[k];
            placedWindow w;
            uint32_t line[srv::kVideoReels] = {};
            for (int j = 0; j < srv::kVideoReels; ++j) {
                const uint32_t named = r.mask[j] == 0xFFFFFFFFu ? 0 : r.mask[j] & every;
                // x & (~x + 1) keeps the lowest set bit, so 12 becomes 4; a full mask names no
                // symbol and leaves 0.
                w.line[size_t(j)] = named & (~named + 1);
                line[j] = w.line[size_t(j)] ? w.line[size_t(j)] : srv::kBlankSymbol;
            }
            const int first = srv::firstMatchRow(lt, line);
            agree += m.linePart(w, 1, base).pay == (first < 0 ? 0 : lt.rows[first].pay);
        }
        // Exactly half is enough, 5 rows of 10 for one; an empty table counts as not played.
        out.push_back(lt.count > 0 && agree * 2 >= lt.count);
    }
    return out;
}

} // namespace slotmath
