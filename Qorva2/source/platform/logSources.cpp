/*
 * Rations log lines by two budgets per time window, one for each source and one shared by all of
 * them. admit says whether a line may be written; a refused line is counted, either in the
 * source's entry or in host_. The counts reach the sink later as summary lines, when a window
 * ends, an entry is evicted or flush runs. Times are 32-bit millisecond values compared by signed
 * difference, so they may wrap.
 */
#include "logSources.h"

namespace Qor {

namespace {

// Unsigned subtraction keeps the elapsed time right across a wrap: start 4294967000 and now 704
// give 1000 ms. The window is over at exactly kWindowMs.
bool over(uint32_t now, uint32_t start)
{
    return static_cast<int32_t>(now - start - logSources::kWindowMs) >= 0;
}

} // namespace

void logSources::tell(std::string const& source, State const& s, uint32_t now, Sink const& sink)
{
    if (s.left == 0)
        return;
    // A source's summary is a line of the outside too: past the host's
    // minute its count joins the host's.
    if (!hostAdmits(now, sink)) {
        host_.left += s.left;
        return;
    }
    if (sink)
        sink(std::to_string(s.left) + " more log line" + (s.left == 1 ? "" : "s") + " like these from " + source +
             " left out (at most " + std::to_string(kLinesPerWindow) + " a minute)");
}

void logSources::tellHost(Sink const& sink)
{
    if (host_.left > 0 && sink)
        sink(std::to_string(host_.left) + " more log line" + (host_.left == 1 ? "" : "s") +
             " caused by outside addresses left out (at most " + std::to_string(kHostLinesPerWindow) +
             " a minute from all of them together)");
    // The count is cleared even without a sink, so it is dropped then.
    host_.left = 0;
}

void logSources::rollHost(uint32_t now, Sink const& sink)
{
    if (hostStarted_ && !over(now, host_.start))
        return;
    tellHost(sink);
    host_ = State{now, 0, 0};
    hostStarted_ = true;
}

bool logSources::hostAdmits(uint32_t now, Sink const& sink)
{
    rollHost(now, sink);
    if (host_.lines >= kHostLinesPerWindow)
        return false;
    ++host_.lines;
    return true;
}

void logSources::flush(uint32_t now, bool all, Sink const& sink)
{
    lastFlush_ = now;
    // Without this test, a flush before any line would already start the host's window.
    if (hostStarted_)
        rollHost(now, sink);
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (!all && !over(now, it->second.start)) {
            ++it;
            continue;
        }
        tell(it->first, it->second, now, sink);
        it = sources_.erase(it);
    }
    // This comes after the loop because tell may have moved sources' counts into host_.left.
    if (all)
        tellHost(sink);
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
                tell(oldest->first, oldest->second, now, sink);
                sources_.erase(oldest);
            }
        }
        sources_[source] = State{now, 1, 0};
        return admitHostWide(now, sink);
    }
    State& s = it->second;
    if (over(now, s.start)) {
        tell(source, s, now, sink);
        s = State{now, 1, 0};
        return admitHostWide(now, sink);
    }
    if (s.lines < kLinesPerWindow) {
        // The source is charged even if the host's budget then refuses the line; that refusal is
        // counted in host_.left alone, so the line is not counted twice.
        ++s.lines;
        return admitHostWide(now, sink);
    }
    ++s.left;
    return false;
}

bool logSources::admitHostWide(uint32_t now, Sink const& sink)
{
    if (hostAdmits(now, sink))
        return true;
    ++host_.left;
    return false;
}

} // namespace Qor
