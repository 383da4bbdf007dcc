// Speed of the HTML subset: a 100 KB help page parsed and laid out at 600
// pixels against the font's own plain layout of the same bytes, markup
// built to be scanned again from each of its characters against that help
// page, and one append to a 500-line chat view against its full layout.
// Each reports the ratio as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "MHTMLChatView.h"
#include "MHTMLPage.h"
#include "htmlTestKit.h"
#include "mBitmap.h"
#include "mFont.h"

namespace {

using clock_type = std::chrono::steady_clock;

std::string helpPage()
{
    std::string s = "<html><head><title>Help</title></head><body><h1>Lobby help</h1>";
    for (int i = 0; s.size() < 100 * 1024; ++i) {
        s += "<p>Section " + std::to_string(i) + ": the lobby shows <b>games</b>, players and " + "<a href=\"" +
             std::to_string(i % 40) + "#s\">chat rooms</a>; pick one to join it. " +
             "Wins are paid by the server and shown in the statistics window.</p>\n";
        if (i % 10 == 0)
            s += "<ul><li>Double-click a game to start it.<li>Right-click a player for more."
                 "<li>Press F1 for this page.</ul>\n";
        if (i % 25 == 0)
            s += "<table border=1><tr><th>Game<th>Lines<th>Top prize</tr>"
                 "<tr><td>Cherries<td>9<td>5000</tr><tr><td>Bells<td>25<td>25000</tr></table>\n";
    }
    return s + "</body></html>";
}

void PageAgainstPlainLayout(benchmark::State& state)
{
    htmltest::FontScope fonts;
    std::string page = helpPage();
    Qor::mFont* font = fonts.fonts.fixed;
    double html = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = clock_type::now();
        Qor::html::MHTMLPage p;
        p.setSource(page.c_str());
        p.layout(nullptr, 600, 600);
        benchmark::DoNotOptimize(p.height());
        auto t1 = clock_type::now();
        std::vector<int>* lines = font->layoutText(page.c_str(), 600, 0);
        benchmark::DoNotOptimize(lines->size());
        delete lines;
        auto t2 = clock_type::now();
        html += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = plain > 0 ? html / plain : 0;
}
BENCHMARK(PageAgainstPlainLayout)->Unit(benchmark::kMillisecond);

// Runs of '&' that no ';' follows soon, '<' and names without a blank, tags
// whose '>' is far away, and script starts that never end: each should cost what the same number of
// bytes of a help page costs, not a search to the end of the text from
// every character.
std::string hostilePage(std::size_t size)
{
    std::string s;
    while (s.size() < size / 3)
        s += "&&&&&&&&&&&&&&&&&&&& ";
    while (s.size() < size / 2)
        s += "<aaaaaaaaaaaaaaaaaaaa";
    while (s.size() < 2 * size / 3)
        s += "<b x<br y<";
    while (s.size() < size)
        s += "<script>";
    return s;
}

void HostileMarkupAgainstHelpPage(benchmark::State& state)
{
    htmltest::FontScope fonts;
    std::string page = helpPage();
    std::string hostile = hostilePage(page.size());
    double bad = 0, good = 0;
    auto parseAndLayout = [](std::string const& src) {
        Qor::html::MHTMLPage p;
        p.setSource(src.c_str());
        p.layout(nullptr, 600, 600);
        benchmark::DoNotOptimize(p.height());
    };
    for (auto _ : state) {
        auto t0 = clock_type::now();
        parseAndLayout(hostile);
        auto t1 = clock_type::now();
        parseAndLayout(page);
        auto t2 = clock_type::now();
        bad += std::chrono::duration<double>(t1 - t0).count();
        good += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = good > 0 ? bad / good : 0;
}
BENCHMARK(HostileMarkupAgainstHelpPage)->Unit(benchmark::kMillisecond);

void ChatAppendAgainstFullLayout(benchmark::State& state)
{
    htmltest::FontScope fonts;
    Qor::html::MHTMLChatView view;
    view.EnableHTMLContinue(true);
    std::string src = "<html><body>";
    for (int i = 0; i < 500; ++i)
        src += "<font color=#0000ff>Player" + std::to_string(i) + ":</font> good luck everyone<br>";
    view.setText((src + "</body></html>").c_str());
    view.CalculateHTML(400, 400);
    Qor::mBitmap* screen =
        Qor::mBitmap::create(Qor::mSize<short>(400, 300), Qor::mColorSpec(0xFFFFFFFFu), Qor::mBitmap::pf32Bit, nullptr);
    view.RenderHTML(*screen, Qor::mRect<short>(0, 0, 400, 300));
    double append = 0, full = 0;
    int n = 0;
    for (auto _ : state) {
        auto t0 = clock_type::now();
        view.insertText("Someone: another line of chat\r\n", nullptr, nullptr, false);
        auto t1 = clock_type::now();
        append += std::chrono::duration<double>(t1 - t0).count();
        ++n;
    }
    auto t2 = clock_type::now();
    view.CalculateHTML(400, 400);
    view.RenderHTML(*screen, Qor::mRect<short>(0, 0, 400, 300));
    full = std::chrono::duration<double>(clock_type::now() - t2).count();
    screen->release();
    state.counters["ratio"] = full > 0 && n > 0 ? (append / n) / full : 0;
}
BENCHMARK(ChatAppendAgainstFullLayout)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
