// Archive reader on arbitrary bytes: opening and every loader of every entry
// either works or fails with a framework error; never a crash or overread.
#include <cstdint>
#include <cstring>
#include <memory>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mError.h"
#include "mFont.h"
#include "mPal8.h"
#include "mSoundObj.h"
#include "mStream.h"
#include "mSuitCase.h"

#include "fuzzArchive.h"

namespace {
template <class T>
void drop(T* object)
{
    if (object)
        object->release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<Qor::mSuitCase> archive = testkit::archiveOf(data, size);
    if (!archive)
        return 0;
    archive->getVersion();
    int count = archive->count < 64 ? archive->count : 64;
    for (int i = -1; i <= count; i++) {
        for (int cache = 0; cache < 2; cache++) {
            try {
                drop(archive->loadBitmap(i, cache));
            } catch (Qor::mError const&) {
                // A refused input is what the target expects; only a crash is a finding
            }
            try {
                drop(archive->loadAlpha(i, cache));
            } catch (Qor::mError const&) {
                // A refused input is what the target expects; only a crash is a finding
            }
            try {
                delete archive->loadPal(i, false);
            } catch (Qor::mError const&) {
                // A refused input is what the target expects; only a crash is a finding
            }
            try {
                drop(archive->loadFont(i, cache));
            } catch (Qor::mError const&) {
                // A refused input is what the target expects; only a crash is a finding
            }
            try {
                delete archive->loadFont(i, 0, 0, 0);
            } catch (Qor::mError const&) {
                // A refused input is what the target expects; only a crash is a finding
            }
            try {
                drop(archive->loadCursor(i, cache));
            } catch (Qor::mError const&) {
                // A refused input is what the target expects; only a crash is a finding
            }
            try {
                drop(archive->loadSound(i, cache));
            } catch (Qor::mError const&) {
                // A refused input is what the target expects; only a crash is a finding
            }
            try {
                delete archive->loadBlob(i, false);
            } catch (Qor::mError const&) {
                // A refused input is what the target expects; only a crash is a finding
            }
        }
        archive->flush(i);
    }
    archive->flushAll();
    return 0;
}
