// The share of the log that one outside source (a peer's address) may take:
// the lines written while the program acts on its input. Each source may
// write kLinesPerWindow lines a minute; the rest are counted and told in one
// line when its minute is over (or at the end), so that one client cannot
// push the events of everyone else out of the log and its rotations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Qor {

class logSources {
public:
    static constexpr uint32_t kWindowMs = 60000;
    static constexpr uint32_t kLinesPerWindow = 20;
    static constexpr size_t kSourcesKept = 256;
    using Sink = std::function<void(std::string const&)>;

    // Whether a line caused by `source` may be written at `now` (ms); the
    // summaries that came due are given to sink first.
    bool admit(std::string const& source, uint32_t now, Sink const& sink);
    // Gives sink the summaries of the sources whose minute is over (of all
    // of them when `all`) and forgets those sources.
    void flush(uint32_t now, bool all, Sink const& sink);
    size_t sources() const { return sources_.size(); }

private:
    struct State {
        uint32_t start = 0; // when its minute began
        uint32_t lines = 0; // written in it
        size_t left = 0;    // left out in it
    };
    static void tell(std::string const& source, State const& s, Sink const& sink);
    std::map<std::string, State> sources_;
    uint32_t lastFlush_ = 0;
};

} // namespace Qor
