/*
 * Turns an archive of numbered pictures, fonts and an optional header record into a control theme,
 * and looks after the records that cache drawn pictures. create picks the caller's archive or the
 * shared default one and hands out the theme already built on it, if there is one; otherwise the
 * constructor checks the entry count, reads the header and measures the margins. Finished themes
 * sit in a static list that create and isCompTheme search, until cleanUpNow takes them out and
 * deletes their archive.
 */
#include "mCompTheme.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "mApp.h"
#include "mBitmap.h"
#include "mCtl.h"
#include "mError.h"
#include "mFont.h"
#include "mModule.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

std::vector<mCompTheme*> mCompTheme::cthemes;
mSuitCase* mCompTheme::builtIn = nullptr;
bool mCompTheme::lookForAlternate = true;

namespace {

// Archive kinds (mSuitCase::getType) the theme tells apart.
constexpr unsigned kindData = 13;

// The font entry of each control kind (0: the kind has no theme font).
constexpr short fontEntries[] = {12, 26, 38, 130, 32, 120, 0, 0, 87, 144, 0, 12, 0, 0, 0, 0, 0, 87, 144, 0, 0, 0};

// Puts the value together byte by byte, lowest first, so the result depends on neither the host's
// byte order nor the alignment of p.
std::int32_t le32At(unsigned char const* p)
{
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

} // namespace

compThemeData::compThemeData(mSuitCase* a) : mThemeData("CTHM"), archive(a) {}

compThemeData::~compThemeData()
{
    releaseImages();
}

void compThemeData::releaseImages()
{
    for (auto*& image : images) {
        if (image)
            image->release();
        // The emptied slot makes the next render call build the picture again, and makes a second
        // release do nothing.
        image = nullptr;
    }
}

compPBData::~compPBData()
{
    releaseMyImgs();
}

void compPBData::releaseMyImgs()
{
    releaseImages();
    if (focusImage)
        focusImage->release();
    focusImage = nullptr;
}

compEdtThemeData::~compEdtThemeData()
{
    if (savedFont)
        savedFont->release();
}

namespace {

void dropImage(mBitmap*& image)
{
    if (image)
        image->release();
    image = nullptr;
}

} // namespace

compScrollTData::~compScrollTData()
{
    releaseDecrImgs();
    releaseTrackImgs();
    releaseButImgs();
}

void compScrollTData::releaseDecrImgs()
{
    for (auto*& image : secondImages)
        dropImage(image);
}

void compScrollTData::releaseTrackImgs()
{
    dropImage(trackImage);
}

void compScrollTData::releaseButImgs()
{
    dropImage(thumbImage);
}

mCompTheme::mCompTheme(mSuitCase* a) : archive(a)
{
    thingType = 58;
    if (!archive)
        QORVA_THROW("Missing Suitcase for theme construction!", 0, false);
    if (archive->getCount() < minEntries)
        QORVA_THROW("Comp theme suitcase -- not enough entries!", archive->getCount(), false);
    readHeader();
    // Runs after readHeader because switches[2] decides which title entries are measured.
    if (headerPresent)
        measureMargins();
    // Registered last, so a constructor that throws leaves no dangling pointer in the list.
    cthemes.push_back(this);
}

void mCompTheme::readHeader()
{
    // Entry 168 counts only as a theme-header entry; anything else packed
    // there (plain data included) means no header, without complaint.
    if (archive->getType(headerEntry) != kindData)
        return;
    std::unique_ptr<mIMemFile> blob(archive->loadBlob(headerEntry, false));
    if (!blob)
        return;
    // The tag sits at byte 4, a value that must be 1 at 8, ten integers at 12 to 51 and four flag
    // bytes at 52 to 55; header[8], for instance, is read from byte 44.
    unsigned char rec[56];
    if (blob->readBytes(rec, sizeof rec) != static_cast<int>(sizeof rec))
        return;
    if (std::memcmp(rec + 4, "CTHx", 4) != 0 || le32At(rec + 8) != 1)
        return;
    for (int i = 0; i < 10; i++)
        header[i] = le32At(rec + 12 + 4 * i);
    for (int i = 0; i < 4; i++)
        switches[i] = rec[52 + i] != 0;
    headerPresent = true;
}

int mCompTheme::measure(int entry, int (*how)(unsigned char const*, int, int))
{
    mBitmap* image = archive->loadBitmap(entry, true);
    mSize<short> s = image->getSize();
    std::vector<unsigned char> alpha = compMargins::alphaOf(image);
    // A picture without alpha data reaches the margin function as a null pointer, together with
    // its size.
    int m = how(alpha.empty() ? nullptr : alpha.data(), s.width, s.height);
    image->release();
    return m;
}

void mCompTheme::measureMargins()
{
    leftFrameMargin = measure(3, compMargins::left);
    rightFrameMargin = measure(7, compMargins::right);
    bottomFrameMargin = measure(5, compMargins::bottom);
    // 170 and 176 are the top edge pieces that createDlgImage uses for active title frames (169 +
    // 1 and 175 + 1).
    titleMargin = measure(switches[2] ? 170 : 0, compMargins::top);
    smallTitleMargin = measure(switches[2] ? 176 : 9, compMargins::top);
    edgeMargin = measure(3, compMargins::top);
}

mSuitCase* mCompTheme::defaultArchive()
{
    if (!builtIn && lookForAlternate && mApp::app) {
        char const* path = mApp::app->getProfileString("qorva", "newlook", "newlook.sui");
        try {
            builtIn = new mSuitCase(path);
        } catch (mError const&) {
            // The user's file is not tried again in this process.
            lookForAlternate = false;
        }
    }
    if (!builtIn && mApp::app && mApp::app->getQorva()) {
        mIMemFile* res = mApp::app->getQorva()->loadResource(mModule::resSuitCase, 32);
        if (!res)
            return nullptr;
        builtIn = new mSuitCase(res);
    }
    return builtIn;
}

mCompTheme* mCompTheme::create(mSuitCase* a)
{
    if (!a)
        a = defaultArchive();
    if (!a)
        return nullptr;
    for (mCompTheme* t : cthemes) {
        if (t->archive == a) {
            // Sharing adds a reference, so each caller of create releases the theme once.
            t->addRef();
            return t;
        }
    }
    return new mCompTheme(a);
}

bool mCompTheme::isCompTheme(mTheme const* theme)
{
    // Compares addresses only and never looks inside the theme passed in.
    return std::find(cthemes.begin(), cthemes.end(), theme) != cthemes.end();
}

void mCompTheme::cleanUpNow()
{
    cthemes.erase(std::remove(cthemes.begin(), cthemes.end(), this), cthemes.end());
    // Forgetting the default archive before it is deleted lets a later defaultArchive call load it
    // afresh.
    if (archive == builtIn)
        builtIn = nullptr;
    delete archive;
    archive = nullptr;
}

int mCompTheme::imageIndex(mCtl* ctl)
{
    // Gives 0 for plain, 1 for selected, 2 for disabled and 3 for both; the number picks the cache
    // slot and is added to the entry number of a control's first picture.
    return (ctl->isSelected() ? 1 : 0) + ((ctl->getState() & mCtl::stDisabled) ? 2 : 0);
}

mFont* mCompTheme::getFontForCtlType(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(std::size(fontEntries)) || !fontEntries[kind])
        return nullptr;
    return archive->loadFont(fontEntries[kind], true);
}

} // namespace Qor
