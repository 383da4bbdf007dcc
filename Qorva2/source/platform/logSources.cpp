#include "logSources.h"

namespace Qor {

namespace {

bool over(uint32_t now, uint32_t start)
{
    return static_cast<int32_t>(now - start - logSources::kWindowMs) >= 0;
}

} // namespace

void logSources::tell(std::string const& source, State const& s, Sink const& sink)
{
    if (s.left > 0 && sink)
        sink(std::to_string(s.left) + " more log line" + (s.left == 1 ? "" : "s") + " like these from " + source +
             " left out (at most " + std::to_string(kLinesPerWindow) + " a minute)");
}

void logSources::flush(uint32_t now, bool all, Sink const& sink)
{
    lastFlush_ = now;
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (!all && !over(now, it->second.start)) {
            ++it;
            continue;
        }
        tell(it->first, it->second, sink);
        it = sources_.erase(it);
    }
}

bool logSources::admit(std::string const& source, uint32_t now, Sink const& sink)
{
    // The quiet sources' summaries: looked for once a second at most.
    if (static_cast<int32_t>(now - lastFlush_) >= 1000 || static_cast<int32_t>(now - lastFlush_) < 0)
        flush(now, false, sink);
    auto it = sources_.find(source);
    if (it == sources_.end()) {
        if (sources_.size() >= kSourcesKept) {
            flush(now, false, sink);
            if (sources_.size() >= kSourcesKept) {
                // Full of busy sources: the one whose minute began first goes.
                auto oldest = sources_.begin();
                for (auto i = sources_.begin(); i != sources_.end(); ++i)
                    if (static_cast<int32_t>(i->second.start - oldest->second.start) < 0)
                        oldest = i;
                tell(oldest->first, oldest->second, sink);
                sources_.erase(oldest);
            }
        }
        sources_[source] = State{now, 1, 0};
        return true;
    }
    State& s = it->second;
    if (over(now, s.start)) {
        tell(source, s, sink);
        s = State{now, 1, 0};
        return true;
    }
    if (s.lines < kLinesPerWindow) {
        ++s.lines;
        return true;
    }
    ++s.left;
    return false;
}

} // namespace Qor
