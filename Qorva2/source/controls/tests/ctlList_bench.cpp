// Speed of a list of 1,000 items: moving the selection by one row (the list
// redraws the two changed rows over its cached image) against drawing the
// whole list afresh. Counter "x_full": the move's time over a full draw's,
// timed in the same run (meant to stay at or below 0.25).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "benchKit.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mDialog.h"
#include "mDisplay.h"
#include "mList.h"
#include "mModule.h"
#include "macIFace.h"

using namespace Qor;

namespace {

struct benchDlg : mDialog {
    benchDlg() : mDialog(1, 0, mRect<short>(0, 0, 600, 460), "List", 0, mColorSpec(0xFFD0D0D0u), nullptr) {}
    bool handleCtlEvent(mLayer*, int) override { return true; }
};

struct scene {
    benchkit::benchDisplay* display;
    benchDlg* dlg;
    mListCtl* list;

    scene()
    {
        display = benchkit::start("ctlList_bench");
        dlg = new benchDlg;
        list = new mListCtl(5, dlg, 0, mRect<short>(20, 40, 400, 400), 0, mColorSpec(0xFFF0F0F0u), nullptr);
        for (int i = 0; i < 1000; i++)
            list->insert(static_cast<std::uint32_t>(i + 1), ("Item number " + std::to_string(i)).c_str(), nullptr, -1);
        dlg->setVisible(true);
        list->selectItemAtPos(0, mList::smSelect, false, true);
        display->addDirtyRect(mRect<short>(0, 0, 640, 480), true);
        display->redraw();
    }
    // One selection move within the visible rows.
    void move(int& row)
    {
        row = row == 5 ? 6 : 5;
        list->selectItemAtPos(row, mList::smSelect, false, true);
        display->redraw();
    }
    void full()
    {
        list->internalListChanged();
        display->redraw();
    }
};

scene& theScene()
{
    static scene* s = new scene;
    return *s;
}

double seconds(void (*f)(scene&, int&), scene& s, int n)
{
    int row = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; i++)
        f(s, row);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SelectionMove(benchmark::State& state)
{
    scene& s = theScene();
    int row = 0;
    for (auto _ : state)
        s.move(row);
    double m = seconds([](scene& sc, int& r) { sc.move(r); }, s, 200);
    double f = seconds([](scene& sc, int&) { sc.full(); }, s, 200);
    state.counters["x_full"] = m / f;
}
BENCHMARK(BM_SelectionMove);

void BM_WholeListDraw(benchmark::State& state)
{
    scene& s = theScene();
    for (auto _ : state)
        s.full();
}
BENCHMARK(BM_WholeListDraw);

} // namespace
