#include "placedSpin.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "allMachines.h"
#include "classicMachine.h"
#include "machineFactory.h"
#include "sharedPayMachine.h"
#include "spinContext.h"
#include "symbolRolesRulebook.h"
// After the rule engine's bet words, which the spin globals would shadow.
#include "linePayMachines.h"

namespace slotmath {

namespace {

namespace srv = QV_SERVER_NS;
constexpr int kStop = 5;

} // namespace

// Whether the machine's tables name the blank's bit as a symbol of its own:
// in a paying row beside other symbols (not as the blank alone, nor in a
// row that takes anything).
bool blankBitIsASymbol(uint32_t machineId, uint32_t stripBits)
{
    std::vector<payRowView> rows;
    video2PayRows(machineId, rows);
    for (const payRowView& r : rows)
        for (int32_t m : r.masks) {
            const uint32_t mask = uint32_t(m);
            if (m != -1 && (mask & srv::kBlankSymbol) && (mask & ~srv::kBlankSymbol & stripBits) &&
                (mask & stripBits) != stripBits)
                return true;
        }
    return false;
}

// The highest bit below the blank's that neither the strips nor the tables
// use: what an empty cell shows where the blank's bit is a symbol.
uint32_t freeBit(uint32_t machineId, uint32_t stripBits)
{
    std::vector<payRowView> rows;
    video2PayRows(machineId, rows);
    uint32_t used = stripBits;
    for (const payRowView& r : rows)
        for (int32_t m : r.masks)
            if (m != -1)
                used |= uint32_t(m);
    for (uint32_t b = srv::kBlankSymbol >> 1; b; b >>= 1)
        if (!(used & b))
            return b;
    return srv::kBlankSymbol;
}

struct placedMachine::impl {
    srv::classicDesign design{}; // a classic machine reads its strips from its design
    std::unique_ptr<srv::SlotsMachine> machine;
    const srv::sharedPayClass* shared = nullptr;
    std::vector<srv::ReelNode> strips;
    int capacity = 0;
    std::map<std::tuple<int32_t, int32_t, std::array<int32_t, kPlacedWords>>, std::array<int32_t, 4>> emptyCounts;
    srv::SpinContext spin; // the last run's
    uint32_t filler = srv::kBlankSymbol;
    uint32_t stripBits = 0; // the machine's own strips'
    std::array<uint32_t, kPlacedReels> reelBits{};
    int32_t spinbtn = 0;

    void run(const placedWindow& w, int32_t coins, int32_t lineCount, const std::array<int32_t, kPlacedWords>& words);
    std::array<int32_t, 4> counts() const { return {spin.nRespin, spin.nFeature1, spin.nFeature2, spin.nFeature3}; }

    // Blank strips; only the window's nodes change from one showing to the next.
    void blank()
    {
        for (size_t i = 0; i < strips.size(); ++i)
            strips[i] = {filler, 1, int16_t(i % size_t(capacity) + 1)};
    }

    uint32_t cell(uint32_t symbol) const { return symbol ? symbol : filler; }

    void show(const placedWindow& w)
    {
        const int reels = std::min<int>(machine->reelCount, kPlacedReels);
        for (int r = 0; r < reels; ++r) {
            strips[size_t(r * capacity + kStop - 1)].symbol = cell(w.above[size_t(r)]);
            strips[size_t(r * capacity + kStop)].symbol = cell(w.line[size_t(r)]);
            strips[size_t(r * capacity + kStop + 1)].symbol = cell(w.below[size_t(r)]);
        }
    }

    void bet(int32_t coins, int32_t lineCount)
    {
        spin.played = coins;
        spin.lines = lineCount;
        spin.betpl = coins;
        if (!shared)
            return;
        // A shared-pay machine reads its bet from one word only.
        spin.played = spin.lines = spin.betpl = 0;
        switch (shared->bet) {
        case srv::betWord::played:
            // The coins fill the lines one by one: `lineCount` lines of one
            // coin each, and more than one a line only on every line.
            spin.played = coins > 1 ? coins * std::max<int32_t>(shared->lines, 1) : lineCount;
            break;
        case srv::betWord::lines:
            spin.lines = lineCount;
            break;
        case srv::betWord::betpl:
            spin.betpl = coins;
            break;
        case srv::betWord::betplLines:
            spin.betpl = coins;
            spin.lines = lineCount;
            break;
        }
    }
};

placedMachine::placedMachine(std::unique_ptr<impl> p) : d(std::move(p)) {}
placedMachine::~placedMachine() = default;

std::unique_ptr<placedMachine> placedMachine::of(uint32_t machineId)
{
    auto p = std::make_unique<impl>();
    if (const srv::classicDesign* c = srv::findClassicDesign(machineId)) {
        p->capacity = srv::kClassicNodes;
        p->strips.resize(size_t(srv::kClassicReels * srv::kClassicNodes));
        p->design = *c;
        for (int i = 0; c->strips && i < srv::kClassicReels * srv::kClassicNodes; ++i) {
            p->stripBits |= c->strips[i].symbol;
            p->reelBits[size_t(i / srv::kClassicNodes)] |= c->strips[i].symbol;
        }
        p->design.strips = p->strips.data();
        p->machine = std::make_unique<srv::classicMachine>(p->design);
    } else {
        if (srv::machineFactory::size() == 0)
            srv::registerAllMachines();
        if (!srv::machineFactory::find(machineId))
            return nullptr;
        p->machine = srv::machineFactory::create(machineId);
        if (!p->machine || p->machine->machineId != machineId || p->machine->reelCapacity <= kStop + 1)
            return nullptr;
        p->capacity = p->machine->reelCapacity;
        uint32_t stripBits = 0;
        for (int i = 0; i < p->machine->reelCount * p->capacity && p->machine->reelStrips; ++i) {
            stripBits |= p->machine->reelStrips[i].symbol;
            if (i / p->capacity < kPlacedReels)
                p->reelBits[size_t(i / p->capacity)] |= p->machine->reelStrips[i].symbol;
        }
        p->stripBits = stripBits;
        if (blankBitIsASymbol(machineId, stripBits))
            p->filler = freeBit(machineId, stripBits);
        p->strips.resize(size_t(p->machine->reelCount) * size_t(p->capacity));
        p->machine->reelStrips = p->strips.data();
        p->shared = srv::findSharedPayClass(machineId);
    }
    p->blank();
    return std::unique_ptr<placedMachine>(new placedMachine(std::move(p)));
}

int placedMachine::reels() const
{
    return std::min<int>(d->machine->reelCount, kPlacedReels);
}

int placedMachine::lines() const
{
    return std::max<int>(d->machine->payLines, 1);
}

uint32_t placedMachine::symbols() const
{
    return d->stripBits;
}

uint32_t placedMachine::reelSymbols(int reel) const
{
    return reel >= 0 && reel < kPlacedReels ? d->reelBits[size_t(reel)] : 0;
}

uint32_t placedMachine::filler() const
{
    return d->filler;
}

int placedMachine::mostCoins() const
{
    if (d->shared && d->shared->bet == srv::betWord::played && d->shared->lines > 1)
        return std::max<int>(d->machine->maxCoins / d->shared->lines, 1); // its coins spread over every line
    return std::max<int>(d->machine->coinsPerLine > 0 ? d->machine->coinsPerLine : d->machine->maxCoins, 1);
}

placedOutcome placedMachine::evaluate(const placedWindow& w, int32_t coins, int32_t lineCount,
                                      const std::array<int32_t, kPlacedWords>& words)
{
    // A feature is what the window starts beyond what an empty one leaves
    // in the feature counts (some machines keep a word there).
    const auto key = std::make_tuple(coins, lineCount, words);
    auto empty = d->emptyCounts.find(key);
    if (empty == d->emptyCounts.end()) {
        d->run(placedWindow{}, coins, lineCount, words);
        empty = d->emptyCounts.emplace(key, d->counts()).first;
    }
    d->run(w, coins, lineCount, words);
    placedOutcome o;
    o.pay = d->spin.nPay;
    o.jackpot = d->spin.bJackpotHit != 0;
    const std::array<int32_t, 4> now = d->counts();
    o.counts = now;
    for (size_t i = 0; i < now.size(); ++i)
        o.feature = o.feature || (now[i] > 0 && now[i] != empty->second[i]);
    return o;
}

placedOutcome placedMachine::linePart(const placedWindow& w, int32_t coins,
                                      const std::array<int32_t, kPlacedWords>& words)
{
    placedOutcome o = evaluate(w, coins, 1, words);
    const bool onLine = std::any_of(w.line.begin(), w.line.end(), [](uint32_t c) { return c != 0; });
    if (!onLine || (o.pay == 0 && !o.feature && !o.jackpot))
        return o;
    placedOutcome off = evaluate(offTheLine(w), coins, 1, words);
    // Symbols that pay off the line by which of them share a row pay off it
    // in one row, as they stand on the line, what they pay there: moved
    // off it whole (above, or below where that row is taken).
    if (off.pay > 0)
        for (bool above : {true, false}) {
            placedWindow whole = w;
            bool free = true;
            for (size_t r = 0; r < whole.line.size(); ++r)
                if (whole.line[r]) {
                    uint32_t& to = above ? whole.above[r] : whole.below[r];
                    free = free && !to;
                    to = whole.line[r];
                    whole.line[r] = 0;
                }
            if (free) {
                const placedOutcome together = evaluate(whole, coins, 1, words);
                if (together.pay != off.pay)
                    off = together;
                break;
            }
        }
    o.pay -= off.pay;
    o.feature = o.feature && o.counts != off.counts;
    o.jackpot = o.jackpot && !off.jackpot;
    return o;
}

void placedMachine::setSpinButton(int32_t value)
{
    if (value != d->spinbtn)
        d->emptyCounts.clear(); // an empty window may leave other counts
    d->spinbtn = value;
}

void placedMachine::impl::run(const placedWindow& w, int32_t coins, int32_t lineCount,
                              const std::array<int32_t, kPlacedWords>& words)
{
    show(w);
    spin = srv::SpinContext{};
    spin.spinbtn = spinbtn;
    bet(coins, lineCount);
    srv::tag_SLOTS_RESULT result{};
    std::fill(std::begin(result.stops), std::end(result.stops), int16_t(kStop));
    std::copy(words.begin(), words.end(), result.words);
    // A meter the machine's players fill together starts empty and is left
    // as it was: a placed window shows what it pays alone.
    const srv::plukMeter kept = srv::swapPlukMeter({0, 0});
    machine->CalcResult(spin, &result);
    srv::swapPlukMeter(kept);
}

std::vector<uint32_t> bitsOf(uint32_t mask)
{
    std::vector<uint32_t> out;
    for (int b = 0; b < 32; ++b)
        if (mask >> b & 1u)
            out.push_back(uint32_t(1) << b);
    return out;
}

placedWindow offTheLine(const placedWindow& w)
{
    placedWindow off = w;
    for (size_t r = 0; r < off.line.size(); ++r)
        if (off.line[r]) {
            (r % 2 ? off.below : off.above)[r] = off.line[r];
            off.line[r] = 0;
        }
    return off;
}

std::vector<placedWindow> offLineRowMixes(const placedWindow& w)
{
    std::array<uint32_t, kPlacedReels> cell{};
    int shown = 0;
    for (size_t r = 0; r < cell.size(); ++r) {
        cell[r] = w.above[r] ? w.above[r] : w.below[r];
        // One symbol a reel, off the line: else no mix of rows to make.
        if (w.line[r] || (w.above[r] && w.below[r]))
            return {};
        shown += cell[r] != 0;
    }
    std::vector<placedWindow> out;
    auto put = [&](int alone) {
        for (bool rest : {true, false}) {
            placedWindow m;
            for (size_t r = 0; r < cell.size(); ++r)
                if (cell[r])
                    ((int(r) == alone) != rest ? m.above : m.below)[r] = cell[r];
            out.push_back(m);
        }
    };
    put(-1);
    for (int r = 0; shown > 1 && r < kPlacedReels; ++r)
        if (cell[size_t(r)])
            put(r);
    return out;
}

std::vector<placedWindow> placements(const std::vector<uint32_t>& cells, bool anywhere, size_t cap)
{
    std::vector<std::vector<uint32_t>> choices;
    size_t total = 1;
    for (uint32_t c : cells) {
        choices.push_back(c ? bitsOf(c) : std::vector<uint32_t>{0});
        total *= choices.back().size();
    }
    std::vector<placedWindow> out;
    const size_t step = std::max<size_t>(1, total / cap);
    for (size_t k = 0; k < total; k += step) {
        placedWindow w;
        size_t rest = k;
        for (size_t r = 0; r < choices.size() && r < size_t(kPlacedReels); ++r) {
            const uint32_t s = choices[r][rest % choices[r].size()];
            rest /= choices[r].size();
            if (anywhere && s != 0)
                (r % 2 ? w.below : w.above)[r] = s;
            else
                w.line[r] = s;
        }
        out.push_back(w);
    }
    return out;
}

} // namespace slotmath
