// Theme archives of any shape: the bytes choose the entry count, the header
// record and each entry's kind, size and alpha. Building the theme measures
// the edge pictures; a dialog frame made from them is hit-tested all over,
// and a framed dialog holding a control of every kind is laid out, drawn
// and hit-tested. Every failure must be a framework error, never a crash or
// an overread.
//
// Input: count byte (160 + n % 41), header byte (bit 0 present, bit 1 packed
// as plain data, bit 2 version 2, bit 3 block fonts at the font entries), 44
// header bytes, then per entry a kind byte (0 picture, 1 plain data, 2
// picture whose payload is short), width, height (each % 65) and an alpha
// pattern byte; then the dialog's attribute byte. Missing bytes read as 0.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include <memory>

#include "../tests/compThemeKit.h"
#include "mApp.h"
#include "mButton.h"
#include "mComboCtl.h"
#include "mCompTheme.h"
#include "mDialog2.h"
#include "mEditCtl.h"
#include "mError.h"
#include "mList.h"
#include "mNumEdit.h"
#include "mSlider.h"
#include "mStatic.h"
#include "mTabset.h"
#include "macIFace.h"

namespace {

struct reader {
    std::uint8_t const* p;
    std::size_t n;
    std::uint8_t next() { return n ? (--n, *p++) : 0; }
};

void startOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    char tmpl[] = "/tmp/qvthemefuzzXXXXXX";
    if (char* dir = ::mkdtemp(tmpl))
        ::setenv("TAVREL_HOME", dir, 1);
    Qor::mApp::internalInitQorva();
    Qor::mApp::sys = new Qor::testIFace(1000);
}

suikit::entry entryFrom(reader& in)
{
    int kind = in.next() % 3;
    int w = in.next() % 65, h = in.next() % 65;
    int pattern = in.next();
    if (kind == 1)
        return suikit::entry(Qor::tocEntry::rawData, 0, 0, 0, suikit::payload({1, 2, 3}));
    suikit::entry e = themekit::picture(w, h, [pattern](int x, int y) -> unsigned char {
        return (x * (pattern & 7) + y * (pattern >> 3)) % 3 == 0 ? 255 : static_cast<unsigned char>(pattern);
    });
    if (kind == 2)
        e.payload.resize(e.payload.size() / 2);
    return e;
}

void exercise(Qor::mCompTheme* t, reader& in)
{
    Qor::compDlgFrame f;
    f.size = Qor::mSize<short>(static_cast<short>(in.next()), static_cast<short>(in.next()));
    f.insets = Qor::mInset<short>(in.next() % 32, in.next() % 64, in.next() % 32, in.next() % 32);
    f.titleMargin = t->getTitleMargin();
    f.leftMargin = t->getLeftFrameMargin();
    f.rightMargin = t->getRightFrameMargin();
    f.bottomMargin = t->getBottomFrameMargin();
    f.attrib = in.next();
    f.titleStyle = in.next() % 3;
    f.closeBox = Qor::mRect<short>(10, 2, 12, 12);
    Qor::mSuitCase* sc = t->getArchive();
    try {
        f.titleImage = sc->loadBitmap(0, true);
    } catch (Qor::mError const&) {
        // A refused input is what the target expects; only a crash is a finding
    }
    for (short y = -1; y <= f.size.height; y += 3)
        for (short x = -1; x <= f.size.width; x += 3)
            Qor::compGeom::dlgHit(f, Qor::mPoint<short>(x, y));
    if (f.titleImage)
        f.titleImage->release();
    for (int kind = 0; kind < 22; kind++) {
        try {
            if (Qor::mFont* font = t->getFontForCtlType(kind))
                font->release();
        } catch (Qor::mError const&) {
            // A refused input is what the target expects; only a crash is a finding
        }
    }
}

struct fuzzDlg : Qor::mDialog2 {
    fuzzDlg(std::uint32_t attrib, Qor::mTheme* t)
        : mDialog2(1, 0, Qor::mRect<short>(10, 10, 200, 150), "Theme", attrib, t)
    {
    }
    bool handleCtlEvent(Qor::mLayer*, int) override { return true; }
};

template <class F>
void guarded(F const& f)
{
    try {
        f();
    } catch (Qor::mError const&) {
        // A refused input is what the target expects; only a crash is a finding
    }
}

using Qor::mRect;

// One control of every kind in a framed dialog: laid out, drawn, hit-tested.
void everyKind(Qor::mCompTheme* t, std::uint32_t attrib)
{
    std::unique_ptr<fuzzDlg> d;
    guarded([&] { d = std::make_unique<fuzzDlg>(attrib, t); });
    if (!d)
        return;
    Qor::mColorSpec ink(0xFF000000u);
    guarded([&] { new Qor::mPushButton(2, d.get(), 0, mRect<short>(5, 5, 50, 20), "OK", 0, t); });
    guarded([&] { new Qor::m2StateButton(3, d.get(), 0, mRect<short>(60, 5, 50, 10), "Ab", 1, t); });
    guarded([&] { new Qor::mRadioButton(4, d.get(), 0, mRect<short>(115, 5, 50, 10), "Cd", 0, t); });
    guarded([&] { new Qor::mGroupCtl(5, d.get(), 0, mRect<short>(5, 30, 60, 30), "Grp", 1, t); });
    guarded([&] { new Qor::mStaticCtl(6, d.get(), 0, mRect<short>(70, 30, 60, 20), "Text", 0x16, t); });
    guarded([&] { new Qor::mEditCtl(7, d.get(), 0, mRect<short>(5, 65, 60, 20), "Edit", ink, 0, t); });
    guarded([&] { new Qor::mNumEdit(8, d.get(), 0, mRect<short>(70, 65, 50, 20), ink, t, 1, 5, 3, 9, 0); });
    guarded([&] {
        auto* l = new Qor::mListCtl(9, d.get(), 0, mRect<short>(125, 30, 60, 50), 1, t);
        l->insert(1, "a", nullptr, -1);
        l->insert(2, "b", nullptr, -1);
    });
    guarded([&] { new Qor::mComboCtl(10, d.get(), 0, mRect<short>(5, 90, 80, 20), 0, ink, t); });
    guarded([&] { new Qor::mScrollBar(11, d.get(), 0, mRect<short>(90, 90, 60, 14), true, t, 1, 4, 2, 10, 0); });
    guarded([&] { new Qor::mSliderCtl(12, d.get(), 0, mRect<short>(5, 115, 60, 14), false, t, 1, 2, 10, 0); });
    guarded([&] { new Qor::mMiniScroll(13, d.get(), 0, mRect<short>(70, 115, 14, 20), false, t, 1, 1, 0, 5, 0); });
    guarded([&] {
        auto* s = new Qor::mTabset(14, d.get(), 0, mRect<short>(90, 110, 100, 22), 0, t);
        s->insertTab(-1, 1, "One", nullptr);
        s->insertTab(-1, 2, "Two", nullptr);
    });
    guarded([&] { d->setVisible(true); });
    Qor::mBitmap* canvas =
        Qor::mBitmap::create(Qor::mSize<short>(240, 200), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
    mRect<short> all(0, 0, 240, 200);
    canvas->pushClip(all);
    for (int pass = 0; pass < 2; pass++)
        guarded([&] {
            if (d->getFrame())
                d->getFrame()->internalUpdate(*canvas, Qor::mPoint<short>(), all);
        });
    canvas->popClip();
    canvas->release();
    for (short y = 0; y < 200; y += 7)
        for (short x = 0; x < 240; x += 7)
            guarded([&] {
                Qor::mPoint<short> p(x, y);
                d->internalHitTest(p);
                for (Qor::mLayer* l = d->getFirstChild(); l; l = l->getNext())
                    if (auto* c = dynamic_cast<Qor::mCtl*>(l))
                        c->internalHitTest(p);
            });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    startOnce();
    reader in{data, size};
    int count = 160 + in.next() % 41;
    int flags = in.next();
    themekit::header h;
    h.version = (flags & 4) ? 2 : 1;
    for (auto& v : h.values)
        v = static_cast<std::int8_t>(in.next());
    for (auto& s : h.switches)
        s = in.next() & 1;
    themekit::archive a(0);
    for (int i = 0; i < count; i++)
        a.entries.push_back(entryFrom(in));
    if ((flags & 8) && count >= Qor::mCompTheme::minEntries)
        a.withFonts();
    if ((flags & 1) && count > Qor::mCompTheme::headerEntry)
        a.set(Qor::mCompTheme::headerEntry,
              themekit::headerEntry(h, (flags & 2) ? Qor::tocEntry::rawData : Qor::tocEntry::themeHeader));
    Qor::mSuitCase* sc = nullptr;
    try {
        sc = a.open();
        Qor::mCompTheme* t = Qor::mCompTheme::create(sc);
        sc = nullptr; // the theme owns it now
        exercise(t, in);
        everyKind(t, in.next());
        t->release();
    } catch (Qor::mError const&) {
        // A refused input is what the target expects; only a crash is a finding
    }
    delete sc;
    return 0;
}
