// Menu definition payloads of any content in an archive held in memory:
// reading never overreads, whatever is built is measured, laid out and
// drawn, and every failure is a QorvaError.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzzArchive.h"
#include "mBitmap.h"
#include "mError.h"
#include "mPopup.h"
#include "mStream.h"
#include "mSuitCase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    fuzzkit::startOnce("qvmenufuzz");
    std::string bytes = fuzzkit::archiveOf(11, data, size);
    auto* in = new Qor::mIMemFile(bytes.data(), bytes.size(), false);
    try {
        Qor::mSuitCase archive(in);
        Qor::mPopup* menu = nullptr;
        try {
            menu = new Qor::mPopup(archive, 0, nullptr);
        } catch (Qor::mError const&) {
            menu = nullptr;
        }
        if (menu) {
            menu->layoutMenu();
            short w = static_cast<short>(std::clamp<std::int32_t>(menu->getMenuWidth(), 1, 256));
            short h = static_cast<short>(std::clamp<std::int32_t>(menu->getMenuHeight(), 1, 256));
            menu->setBounds(Qor::mRect<short>(0, 0, w, h));
            menu->setVisible(true);
            Qor::mBitmap* target = Qor::mBitmap::create(Qor::mSize<short>(w, h), Qor::mColorSpec(0xFF000000u),
                                                        Qor::mBitmap::pf32Bit, nullptr);
            menu->internalUpdate(*target, Qor::mPoint<short>(0, 0), Qor::mRect<short>(0, 0, w, h));
            target->release();
            delete menu;
        }
    } catch (Qor::mError const&) {
        // A refused input is what the target expects; only a crash is a finding
    }
    return 0;
}
