// Dialog definition payloads of any content in an archive held in memory:
// reading never overreads or nests without bound, whatever is built is laid
// out and drawn, and every failure is a QorvaError.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mApp.h"
#include "mBitmap.h"
#include "mDialog.h"
#include "mError.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "macIFace.h"

namespace {

struct fuzzDlg : Qor::mDialog {
    fuzzDlg() : mDialog(1, 0, Qor::mRect<short>(0, 0, 64, 64), "", 0, nullptr, nullptr, Qor::mColorSpec(0xFFC0C0C0u),
                        nullptr, true) {}
    bool handleCtlEvent(Qor::mLayer*, int) override { return true; }
};

void le(std::string& s, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>(v >> (8 * i)));
}

// One entry of type 10 holding the payload, stored uncompressed.
std::string archiveOf(std::uint8_t const* data, std::size_t size)
{
    std::string a = "SuIt";
    le(a, 0x00010001u, 4);
    le(a, 1, 2);
    std::uint32_t envelope = 4 + 4 + 2 + 12;
    le(a, envelope, 4);
    le(a, 10, 2);
    le(a, 0, 2);
    le(a, 0, 2);
    le(a, 0, 2);
    std::uint32_t payload = static_cast<std::uint32_t>(size + 4);
    le(a, payload, 4);
    le(a, payload, 4);
    le(a, 0, 4);
    le(a, static_cast<std::uint32_t>(size), 4);
    a.append(reinterpret_cast<char const*>(data), size);
    return a;
}

void startOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    char tmpl[] = "/tmp/qvdlgfuzzXXXXXX";
    if (char* dir = ::mkdtemp(tmpl))
        ::setenv("TAVREL_HOME", dir, 1);
    Qor::mApp::internalInitQorva();
    Qor::mApp::sys = new Qor::testIFace(1000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    startOnce();
    std::string bytes = archiveOf(data, size);
    auto* in = new Qor::mIMemFile(bytes.data(), bytes.size(), false);
    try {
        Qor::mSuitCase archive(in);
        auto* dlg = new fuzzDlg;
        try {
            dlg->populateFromSCase(archive, 0, true);
        } catch (Qor::mError const&) {
        }
        dlg->internalCalcLayout();
        Qor::mBitmap* target =
            Qor::mBitmap::create(Qor::mSize<short>(64, 64), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
        dlg->internalUpdate(*target, Qor::mPoint<short>(0, 0), Qor::mRect<short>(0, 0, 64, 64));
        target->release();
        delete dlg;
    } catch (Qor::mError const&) {
    }
    return 0;
}
