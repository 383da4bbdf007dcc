// A machine's pay table as the art draws it: the dump's "pays" (what
// slotmath reads from the rules the server plays) with each row's symbol
// turned into the motif the reels draw it with. A pay-table picture carries
// its rows in its label; a picture that several machines share shows the
// rows they all agree on, so that no machine's picture shows a pay it does
// not make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machinesJson.h"

namespace machineart {

struct canvas;
struct packStyle;

struct payEntry {
    std::string motif;     // the symbol's motif key ("wild", "bar:2", "lemon", ...)
    bool any = false;      // any symbol of the motif's group ("any bar")
    int count = 0;         // how many of it
    bool anywhere = false; // counted wherever it stops
    long long one = 0, most = 0;
    std::string text;                // what the row does besides coins
    long long oneTo = 0, mostTo = 0; // a drawn pay's highest; 0 for a fixed pay
    // Per reel what the row shows there: motifs joined by '/' (any of
    // them), "any" for every symbol, empty for none of the row's.
    std::vector<std::string> cells;
    // Counted anywhere on the line: `count` of the motifs of `of` ('/'
    // between) on any reels, one or more of those of `with` among them
    // where it is not empty.
    bool onLine = false;
    std::string of{}, with{};

    bool operator==(const payEntry&) const = default;
};

// A rule that pays otherwise than a row, in words; `{motif}` in the text
// stands for that symbol's picture.
struct payNote {
    std::string motif; // the symbol it is about; empty for the machine
    std::string text;

    bool operator==(const payNote&) const = default;
};

struct payPlan {
    int mostCoins = 1;
    bool perLine = false;
    std::vector<payEntry> rows; // best first
    std::vector<payNote> notes;
};

// The plan of one machine of the dump (no rows when the dump has no pays).
payPlan planPays(const jsonValue& machine, const std::string& pack);

// Labels of pay-table pictures: "pays:" and the plan, rows and all.
bool isPaysLabel(const std::string& label);
std::string paysLabel(const payPlan& plan);
bool readPaysLabel(const std::string& label, payPlan& plan);
// What two machines' pictures agree on: the rows both have, and the most
// coins only when both have them alike (else the one-coin column alone).
std::string mergePaysLabels(const std::string& a, const std::string& b);

// The rows that fit, best first: each symbol drawn small with its count and
// the coins for one coin and for the most; rows that do more say it.
void drawPayTable(canvas& c, const std::string& label, const packStyle& style);

} // namespace machineart
