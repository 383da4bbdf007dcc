// A machine shown a chosen window: its strips swapped for blank strips that
// carry the window around one stop, evaluated through the machine's own
// CalcResult at a chosen bet and pre-drawn words, as a spin of the server
// is. The pay sheet asks it what each of its rows pays.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace slotmath {

constexpr int kPlacedReels = 5;
constexpr int kPlacedWords = 20;

// Rows as the player sees them: above the line, on it, below it. A cell of
// 0 holds no symbol: the machine shows its filler there.
struct placedWindow {
    std::array<uint32_t, kPlacedReels> above{}, line{}, below{};
};

// What one evaluation left: the pay and what else it started.
struct placedOutcome {
    int64_t pay = 0;
    bool jackpot = false; // the progressive was hit
    bool feature = false; // respins, free games or a bonus were started
    // What the spin left in its four feature counts (respins, then the
    // three feature words): a count, or an amount the client is shown.
    std::array<int32_t, 4> counts{};
};

// The single bits of a mask, lowest first.
std::vector<uint32_t> bitsOf(uint32_t mask);

// Every mix a row's cells allow (a cell's bits; 0 for no symbol), on the
// line or, `anywhere`, off it (above on even reels, below on odd: no line
// holds them); at most `cap`, spread evenly over the whole set.
std::vector<placedWindow> placements(const std::vector<uint32_t>& cells, bool anywhere, size_t cap = 256);

// A window's line symbols moved off the line as `placements` puts a row
// counted anywhere (above on even reels, below on odd); the rows beside the
// line kept.
placedWindow offTheLine(const placedWindow& w);

// The same symbols of a window off the line (one a reel, above or below
// it) stood in other rows: all above, all below, and each reel alone in
// the other row than the rest (the first two: all in one row). A scatter that pays by which of its
// symbols share a row (3003's cow on reel 3) pays its range over these.
std::vector<placedWindow> offLineRowMixes(const placedWindow& w);

class placedMachine {
public:
    // The factory's machine of that id; null for an id it makes no machine of.
    static std::unique_ptr<placedMachine> of(uint32_t machineId);
    ~placedMachine();
    placedMachine(const placedMachine&) = delete;
    placedMachine& operator=(const placedMachine&) = delete;

    int reels() const;
    // The machine's lines (1 for a single-line machine).
    int lines() const;
    // The most coins a line (a single-line machine: the most coins) it takes.
    int mostCoins() const;
    // The bits the machine's own strips show (before they were swapped).
    uint32_t symbols() const;
    // The bits one reel of the machine's own strips shows (0 up).
    uint32_t reelSymbols(int reel) const;
    // What an empty cell shows: the blank, or on a machine whose tables
    // name the blank's bit as a symbol of its own, a bit nothing of the
    // machine uses.
    uint32_t filler() const;
    // How the bet is read: `coins` a line on `lines` lines (one played by
    // lines alone takes `lines`; one whose coins fill its lines one by one
    // takes more than one coin a line only on all its lines, where the
    // window's other lines, blank, pay nothing).
    placedOutcome evaluate(const placedWindow& w, int32_t coins, int32_t lines,
                           const std::array<int32_t, kPlacedWords>& words);
    // What the window's line pays of its own on one line: its pay less what
    // the same symbols pay off the line (a scatter, a feature of a reel the
    // player chose wherever its symbol stands there, a pick of symbols
    // standing anywhere on some reels), and a feature only where the line
    // starts more than they do off it. A window with no symbol on the line
    // is evaluated as it is.
    placedOutcome linePart(const placedWindow& w, int32_t coins, const std::array<int32_t, kPlacedWords>& words);
    // The spin control the request carries (its word 4: the reel a player
    // chose where a machine offers one); 0 until set, as a plain spin.
    void setSpinButton(int32_t value);

private:
    struct impl;
    explicit placedMachine(std::unique_ptr<impl> p);
    std::unique_ptr<impl> d;
};

} // namespace slotmath
