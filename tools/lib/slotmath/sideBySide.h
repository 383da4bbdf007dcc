// Independent pieces of work run side by side, each in a child process of
// its own, with the results handed back in the order of the pieces.
// Processes rather than threads: the machines keep their spin state in
// globals that the server's one thread owns.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace slotmath {

struct pieceResult {
    int status = 0;        // 0: done; otherwise the piece failed
    std::string text;      // what the piece has to show
    double cpuSeconds = 0; // the processor time the piece took
};

struct sideBySide {
    int jobs = 1; // pieces at work at once; 1 runs them one by one in this process
    // The order in which pieces start (all of 0 .. count-1 once); empty:
    // piece order. Starting the longest first keeps all cores busy to the end.
    std::vector<std::size_t> startOrder;
    // Runs in the child (or in this process with one job).
    std::function<pieceResult(std::size_t)> work;
    // Called here in piece order once a piece and every earlier one ended.
    std::function<void(std::size_t, pieceResult const&)> done;
    // Called here as each piece ends, in the order they end, with the
    // pieces ended so far.
    std::function<void(std::size_t, pieceResult const&, std::size_t ended)> ended;
};

// Runs pieces 0 .. count-1; false when a piece failed or its process could
// not be started or died (its status is then 1 and its text says why). The
// pieces not yet started when that happens still run.
bool runSideBySide(std::size_t count, sideBySide const& run);

// The cores this process may run on.
int availableCores();

} // namespace slotmath
