// The share of the log that one outside source (a peer's address) may take:
// the lines written while the program acts on its input. Each source may
// write kLinesPerWindow lines a minute; the rest are counted and told in one
// line when its minute is over (or at the end), so that one client cannot
// push the events of everyone else out of the log and its rotations. All
// sources together, their summaries included, may write kHostLinesPerWindow
// lines a minute; the rest are counted and told in one line a minute, so
// that clients spread over many addresses cannot either: at the default
// rotation (four files of 64 MB) an event stays in the log for days.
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
    // Some 60 KB a minute of lines cut at 200 bytes: 86 MB a day.
    static constexpr uint32_t kHostLinesPerWindow = 240;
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
    void tell(std::string const& source, State const& s, uint32_t now, Sink const& sink);
    // Whether one more line of any source fits the host's minute.
    bool hostAdmits(uint32_t now, Sink const& sink);
    // The same for a line of a source within its own share; counted when not.
    bool admitHostWide(uint32_t now, Sink const& sink);
    void tellHost(Sink const& sink);
    // Tells the host's minute that ended, if it did, and starts the next.
    void rollHost(uint32_t now, Sink const& sink);
    std::map<std::string, State> sources_;
    uint32_t lastFlush_ = 0;
    State host_;
    bool hostStarted_ = false;
};

} // namespace Qor
