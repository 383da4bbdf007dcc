// What one chat line costs the client: a 64 KB line holding 2,000 smiley
// codes against a plain line of the same length, each put into a lobby chat
// view the way the chat queue puts a line (held, inserted, released), laid
// out and drawn. Reports each time in milliseconds and their ratio; the
// smileys should cost at most three times the plain line, each well under
// the 50 ms a frame can spare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "chatKit.h"
#include "mBitmap.h"

namespace {

using clock_type = std::chrono::steady_clock;
using namespace chatkit;

constexpr std::size_t kLineBytes = 64 * 1024;
constexpr int kSmileys = 2000;

// Words and codes in turn; the plain line has "abc" where the codes are.
std::string line(bool smileys)
{
    static char const* const codes[] = {":-)", ";-)", ":-D", "8-)", ":-P", ":(", "O:-)"};
    std::string s;
    std::size_t const gap = kLineBytes / kSmileys;
    for (int i = 0; i < kSmileys; ++i) {
        std::string code = codes[i % 7];
        std::string words = "good luck at the tables ";
        while (words.size() + code.size() < gap)
            words += 'x';
        s += words.substr(0, gap - code.size());
        s += smileys ? code : std::string(code.size(), 'a');
    }
    s.resize(kLineBytes, 'z');
    return s;
}

double insertAndDraw(std::string const& text, Qor::mBitmap& screen)
{
    Qor::html::MHTMLChatCtl* view = newView();
    double seconds = 0;
    {
        smileyPictures pictures;
        cChatQueue queue(pictures, view, 50, nullptr); // the smiley pictures and their callback
        auto t0 = clock_type::now();
        view->UpdateHTML(false);
        insertMessage(view, text.c_str());
        view->UpdateHTML(true);
        view->chatView().CalculateHTML(300, 200);
        view->chatView().RenderHTML(screen, Qor::mRect<short>(0, 0, 300, 200));
        seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
    }
    delete view;
    return seconds;
}

void ChatLineWithSmileysAgainstPlain(benchmark::State& state)
{
    std::string const withSmileys = line(true), plain = line(false);
    Qor::mBitmap* screen =
        Qor::mBitmap::create(Qor::mSize<short>(300, 200), Qor::mColorSpec(0xFFFFFFFFu), Qor::mBitmap::pf32Bit, nullptr);
    double smiley = 0, text = 0;
    // The fastest of each: what the work costs when the machine lets it run.
    double smileyFloor = 1e9, textFloor = 1e9;
    int n = 0;
    for (auto _ : state) {
        double const s = insertAndDraw(withSmileys, *screen), t = insertAndDraw(plain, *screen);
        smiley += s;
        text += t;
        smileyFloor = std::min(smileyFloor, s);
        textFloor = std::min(textFloor, t);
        ++n;
    }
    screen->release();
    state.counters["smileys_ms"] = n ? 1000 * smiley / n : 0;
    state.counters["plain_ms"] = n ? 1000 * text / n : 0;
    state.counters["ratio"] = text > 0 ? smiley / text : 0;
    state.counters["smileys_floor_ms"] = n ? 1000 * smileyFloor : 0;
    state.counters["plain_floor_ms"] = n ? 1000 * textFloor : 0;
}
BENCHMARK(ChatLineWithSmileysAgainstPlain)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The framework comes up once a process and goes at its end: it cannot be
// brought up again in the same process, and every repetition of the
// benchmark runs in this one.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    testkit::TestApp app;
    app.start("qvchatbench", "client_tests", false);
    writePartsWithSmileys(app.prefsPath(""));
    benchmark::RunSpecifiedBenchmarks();
    app.stop();
    benchmark::Shutdown();
    return 0;
}
