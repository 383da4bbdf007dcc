// Theme archives of any shape: the bytes choose the entry count, the header
// record and each entry's kind, size and alpha. Building the theme measures
// the edge pictures; a dialog frame made from them is hit-tested all over.
// Every failure must be a framework error, never a crash or an overread.
//
// Input: count byte (160 + n % 41), header byte (bit 0 present, bit 1 packed
// as plain data, bit 2 version 2), 44 header bytes, then per entry a kind
// byte (0 picture, 1 plain data, 2 picture whose payload is short), width,
// height (each % 65) and an alpha pattern byte. Missing bytes read as 0.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "../tests/compThemeKit.h"
#include "mApp.h"
#include "mCompTheme.h"
#include "mError.h"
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
        }
    }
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
    if ((flags & 1) && count > Qor::mCompTheme::headerEntry)
        a.set(Qor::mCompTheme::headerEntry,
              themekit::headerEntry(h, (flags & 2) ? Qor::tocEntry::rawData : Qor::tocEntry::themeHeader));
    Qor::mSuitCase* sc = nullptr;
    try {
        sc = a.open();
        Qor::mCompTheme* t = Qor::mCompTheme::create(sc);
        sc = nullptr;   // the theme owns it now
        exercise(t, in);
        t->release();
    } catch (Qor::mError const&) {
    }
    delete sc;
    return 0;
}
