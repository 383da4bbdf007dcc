// Speed of the composite theme: a framed dialog holding a control of every
// kind redrawn from the images its controls keep, against its first drawing
// (every record made anew, so every image is built from the archive's
// pieces). Counter "x_first": the cached redraw's time over the first
// drawing's, timed in the same run (meant to stay at or below 0.3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "benchKit.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mButton.h"
#include "mComboCtl.h"
#include "mCompTheme.h"
#include "mDialog2.h"
#include "mDisplay.h"
#include "mEditCtl.h"
#include "mList.h"
#include "mModule.h"
#include "mNumEdit.h"
#include "mSlider.h"
#include "mStatic.h"
#include "mTabset.h"
#include "macIFace.h"

using namespace Qor;

namespace {

struct benchDlg : mDialog2 {
    explicit benchDlg(mTheme* t) : mDialog2(1, 0, mRect<short>(20, 40, 580, 400), "Gallery", 0x80, t) {}
    bool handleCtlEvent(mLayer*, int) override { return true; }
};

mRect<short> R(int x, int y, int w, int h)
{
    return mRect<short>(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
}

struct scene {
    benchkit::benchDisplay* display;
    benchDlg* dlg;

    scene()
    {
        display = benchkit::start("ctlCompTheme_bench");
        mCompTheme* t = mCompTheme::create(nullptr);
        dlg = new benchDlg(t);
        mColorSpec ink(0xFF000000u);
        for (int i = 0; i < 4; i++)
            new mPushButton(static_cast<std::uint32_t>(10 + i), dlg, 0, R(10 + 90 * i, 10, 80, 24), "Button", 0, t);
        new m2StateButton(20, dlg, 0, R(10, 44, 120, 18), "Check box", 0, t);
        new mRadioButton(21, dlg, 0, R(140, 44, 120, 18), "Radio", 0, t);
        new mGroupCtl(22, dlg, 0, R(10, 70, 250, 80), "Group", 1, t);
        new mStaticCtl(23, dlg, 0, R(10, 160, 250, 40), "A static text over two lines of the gallery.", 0, t);
        auto* list = new mListCtl(24, dlg, 0, R(280, 10, 140, 150), 0, t);
        for (int i = 0; i < 30; i++)
            list->insert(static_cast<std::uint32_t>(i + 1), "Row", nullptr, -1);
        new mEditCtl(25, dlg, 0, R(10, 210, 200, 24), "Edit text", ink, 0, t);
        new mNumEdit(26, dlg, 0, R(220, 210, 80, 24), ink, t, 1, 10, 5, 100, 0);
        new mComboCtl(27, dlg, 0, R(310, 210, 120, 22), 0, ink, t);
        new mScrollBar(28, dlg, 0, R(10, 250, 200, 16), true, t, 1, 10, 30, 100, 0);
        new mSliderCtl(29, dlg, 0, R(10, 280, 200, 20), true, t, 5, 40, 100, 0);
        new mMiniScroll(30, dlg, 0, R(220, 280, 16, 24), false, t, 1, 5, 3, 10, 0);
        auto* tabs = new mTabset(31, dlg, 0, R(10, 320, 400, 24), 0, t);
        for (char const* s : {"General", "Display", "Sound", "Network"})
            tabs->insertTab(-1, 0, s, nullptr);
        t->release();
        dlg->setVisible(true);
        display->redraw();
    }
    void cached()
    {
        dlg->setDirty();
        display->redraw();
    }
    // Every control's record goes: the layout makes a fresh one and the
    // drawing builds each image again.
    static void fresh(mCompLayer* layer)
    {
        for (mLayer* l = layer->getFirstChild(); l; l = l->getNext())
            if (auto* c = dynamic_cast<mCtl*>(l)) {
                c->setThemeData(nullptr);
                c->internalCalcLayout();
                fresh(c);
            }
    }
    void first()
    {
        dlg->setThemeData(nullptr);
        dlg->internalCalcLayout();
        fresh(dlg);
        dlg->setDirty();
        display->redraw();
    }
};

scene& theScene()
{
    static scene* s = new scene;
    return *s;
}

template <class F>
double seconds(F const& f, int n)
{
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; i++)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CompGalleryCachedRedraw(benchmark::State& state)
{
    scene& s = theScene();
    for (auto _ : state)
        s.cached();
    double c = seconds([&] { s.cached(); }, 50);
    double f = seconds([&] { s.first(); }, 50);
    state.counters["x_first"] = c / f;
}
BENCHMARK(BM_CompGalleryCachedRedraw);

void BM_CompGalleryFirstDrawing(benchmark::State& state)
{
    scene& s = theScene();
    for (auto _ : state)
        s.first();
}
BENCHMARK(BM_CompGalleryFirstDrawing);

} // namespace
