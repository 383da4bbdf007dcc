// Dialog definition payloads of any content in an archive held in memory:
// reading never overreads or nests without bound, whatever is built is laid
// out and drawn, and every failure is a QorvaError.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzzArchive.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mDialog.h"
#include "mError.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "macIFace.h"

namespace {

struct fuzzDlg : Qor::mDialog {
    fuzzDlg()
        : mDialog(1, 0, Qor::mRect<short>(0, 0, 64, 64), "", 0, nullptr, nullptr, Qor::mColorSpec(0xFFC0C0C0u), nullptr,
                  true)
    {
    }
    bool handleCtlEvent(Qor::mLayer*, int) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    fuzzkit::startOnce("qvdlgfuzz");
    std::string bytes = fuzzkit::archiveOf(10, data, size);
    auto* in = new Qor::mIMemFile(bytes.data(), bytes.size(), false);
    try {
        Qor::mSuitCase archive(in);
        auto* dlg = new fuzzDlg;
        try {
            dlg->populateFromSCase(archive, 0, true);
        } catch (Qor::mError const&) {
            // A refused input is what the target expects; only a crash is a finding
        }
        dlg->internalCalcLayout();
        Qor::mBitmap* target = Qor::mBitmap::create(Qor::mSize<short>(64, 64), Qor::mColorSpec(0xFF000000u),
                                                    Qor::mBitmap::pf32Bit, nullptr);
        dlg->internalUpdate(*target, Qor::mPoint<short>(0, 0), Qor::mRect<short>(0, 0, 64, 64));
        target->release();
        delete dlg;
    } catch (Qor::mError const&) {
        // A refused input is what the target expects; only a crash is a finding
    }
    return 0;
}
