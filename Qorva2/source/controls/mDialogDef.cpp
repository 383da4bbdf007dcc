// Reading a dialog definition: the header, the lists of fonts, pictures and
// themes it declares, the dialog's own record, then its children
// (mDialogDefKids.cpp). Names of other archives come from data that may have
// been downloaded: only their last path part is used, looked up where
// archives are looked up.
#include <sys/stat.h>

#include <memory>

#include "mApp.h"
#include "mDialog.h"
#include "mCompTheme.h"
#include "mDialogDef.h"
#include "mDisplay.h"
#include "mError.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

// Ends the load by throwing, so callers need no return after it. The value goes with the message,
// for example the number of fonts loaded before the bad one.
[[noreturn]] void fail(char const* message, std::int32_t value)
{
    throw QorvaError(message, value, "mDialog", __LINE__, false);
}

// A length byte, then that many characters, so at most 255. A length of zero is a valid empty
// name, and nothing more is read for it.
bool readName(mDataInput& in, std::string& name)
{
    std::uint8_t n;
    if (!in.readU8(n))
        return false;
    name.assign(n, '\0');
    return n == 0 || in.readBytes(name.data(), n) == n;
}

// Opens another archive by its plain name along the search directories, or
// next to `besideOf` first when given. Null when it cannot be opened.
using dialogdef::openArchive;

} // namespace

mSuitCase* dialogdef::openArchive(std::string const& written, std::string const& besideOf)
{
    // Any folder in the written name is dropped here, so the data cannot choose a path. A refused
    // name comes back empty and counts as not found.
    std::string name = dialogdef::plainName(written);
    if (name.empty())
        return nullptr;
    try {
        if (!besideOf.empty()) {
            // "/data/ui/main" gives "/data/ui/". Without a slash, rfind returns npos, adding 1
            // wraps to 0, and the folder is empty, so the stat below is skipped.
            std::string folder = besideOf.substr(0, besideOf.rfind('/') + 1);
            std::string next = folder + name;
            struct stat st;
            // Only a regular file is taken from beside the other archive. If it exists but cannot
            // be opened, the result is null, and the search directories are not tried.
            if (!folder.empty() && ::stat(next.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                return new mSuitCase(next.c_str());
        }
        return new mSuitCase(name.c_str());
    } catch (mError const&) {
        return nullptr;
    }
}

// A missing or unusable theme archive is not fatal: it is logged and null is returned, unlike a
// missing font or picture, which ends the load.
mTheme* dialogdef::compositeTheme(std::string const& written, std::string const& besideOf)
{
    std::unique_ptr<mSuitCase> a(openArchive(written, besideOf));
    if (!a) {
        if (mApp::app)
            mApp::app->writeLog("definition: theme archive '%s' not found\n", plainName(written).c_str());
        return nullptr;
    }
    try {
        // The archive stays with the unique_ptr until create has returned. If create throws, the
        // archive is deleted here; releasing it earlier would leak it.
        mTheme* t = mCompTheme::create(a.get());
        a.release(); // the theme owns it
        return t;
    } catch (mError const& e) {
        if (mApp::app)
            mApp::app->writeLog("definition: '%s' is no theme archive: %s\n", plainName(written).c_str(),
                                e.getMessage());
        return nullptr;
    }
}

namespace {

void readFonts(mDataInput& in, mCtl::scase_load& ld)
{
    std::uint16_t count;
    if (!in.readLE16(count))
        fail("Invalid dialog definition!", 0);
    for (int i = 0; i < count; ++i) {
        // Counts the fonts in the list so far, not the loop index, and serves as the error value.
        std::int32_t loaded = static_cast<std::int32_t>(ld.fonts.size());
        std::uint8_t kind = 0;
        // Only version 11 has the kind byte. For older definitions kind stays 0, a font from
        // another archive, and reading a byte would shift all that follows.
        if (ld.version == 11 && !in.readU8(kind))
            fail("Bad external Font reference", loaded);
        if (kind == 0) {
            std::string name;
            std::uint16_t entry, reserved;
            if (!readName(in, name) || !in.readLE16(entry) || !in.readLE16(reserved))
                fail("Bad external Font reference", loaded);
            std::unique_ptr<mSuitCase> other(openArchive(name, std::string()));
            mFont* f = nullptr;
            try {
                // An archive that did not open and a font that did not load both end up as null,
                // so one check below reports either.
                f = other ? other->loadFont(entry, false) : nullptr;
            } catch (mError const&) {
                f = nullptr;
            }
            if (!f)
                fail("Bad external Font reference", loaded);
            ld.fonts.push_back(f);
        } else if (kind == 1) {
            std::uint16_t w[4];
            if (in.readLE16s(w, 4) != 4)
                fail("Font load failed", loaded);
            mFont* f = mFont2::create(static_cast<int>(w[0]), static_cast<short>(w[1]), w[2], w[3]);
            if (!f)
                fail("Font load failed", loaded);
            // The list owns this reference until ~scase_load. Records refer to fonts by their
            // place in the list, and a kind that adds none takes no number: kinds 0, 5, 1 give
            // fonts 0 and 1.
            ld.fonts.push_back(f);
        }
        // Other kinds read nothing more and add no font.
    }
}

// Like the fonts of kind 0, but without a kind byte in any version. Each picture must load, so the
// list holds no null entries.
void readImages(mDataInput& in, mCtl::scase_load& ld)
{
    std::uint16_t count;
    if (!in.readLE16(count))
        fail("Invalid dialog definition!", 0);
    for (int i = 0; i < count; ++i) {
        std::int32_t loaded = static_cast<std::int32_t>(ld.images.size());
        std::string name;
        std::uint16_t entry, reserved;
        if (!readName(in, name) || !in.readLE16(entry) || !in.readLE16(reserved))
            fail("Bad external Image reference", loaded);
        std::unique_ptr<mSuitCase> other(openArchive(name, std::string()));
        mBitmap* b = nullptr;
        try {
            b = other ? other->loadBitmap(entry, false) : nullptr;
        } catch (mError const&) {
            b = nullptr;
        }
        if (!b)
            fail("Bad external Image reference", loaded);
        ld.images.push_back(b);
    }
}

void readThemes(mDataInput& in, mCtl::scase_load& ld)
{
    std::uint16_t count;
    if (!in.readLE16(count))
        fail("Invalid dialog definition!", 0);
    for (int i = 0; i < count; ++i) {
        std::uint16_t reserved;
        std::uint8_t plugIn;
        std::string name, data;
        // Both strings are always in the record, so data is read even for a composite theme, which
        // does not use it.
        if (!in.readLE16(reserved) || !in.readU8(plugIn) || !readName(in, name) || !readName(in, data))
            fail("Invalid dialog definition!", 0);
        mTheme* t = nullptr;
        if (plugIn) {
            // Refuses a name that is not plain itself.
            t = mTheme::create(name.c_str(), data.c_str());
        } else {
            t = dialogdef::compositeTheme(name, ld.archive->getFilePath());
        }
        // A theme that failed is stored as null to keep the numbering. If the second of three is
        // missing, number 2 still means the third.
        ld.themes.push_back(t);
    }
}

} // namespace

std::string dialogdef::plainName(std::string const& name)
{
    // "../../themes/blue" becomes "blue". With no slash the whole name is kept.
    std::string last = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    // "themes/" leaves an empty part, and "." and ".." name folders. A zero character inside would
    // cut the name short once it is used as a C string.
    if (last.empty() || last == "." || last == ".." || last.find('\0') != std::string::npos) {
        if (mApp::app)
            mApp::app->writeLog("dialog definition: archive name refused\n");
        return std::string();
    }
    return last;
}

// Gives back the lists' own references, also when a failed load unwinds. Whoever takes an entry
// from a list therefore needs a reference of its own. Only the theme list can hold nulls.
mCtl::scase_load::~scase_load()
{
    for (mFont* f : fonts)
        f->release();
    for (mBitmap* b : images)
        b->release();
    for (mTheme* t : themes)
        if (t)
            t->release();
}

// The version must be set in c beforehand, as it fixes the record's size: 19 words from version 4
// on, 15 before, and 4 bytes from version 2 on, 3 before.
bool mCtl::internalLoadCtlData(mDataInput& in, sc_ctl_common& c)
{
    int words = c.version >= 4 ? 19 : 15;
    int bytes = c.version >= 2 ? 4 : 3;
    if (in.readLE16s(c.words, words) != words || !in.readLE32(c.attrib) || !in.readLE32(c.colour) ||
        in.readBytes(c.bytes, bytes) != bytes)
        return false;
    // The third byte is the length of the text that follows the record. Length zero reads nothing.
    c.text.assign(c.bytes[2], '\0');
    return c.bytes[2] == 0 || in.readBytes(c.text.data(), c.bytes[2]) == c.bytes[2];
}

void mDialog::populateFromSCase(mSuitCase& archive, int entry, bool deferred)
{
    if (archive.getType(entry) != tocEntry::dialog)
        fail("Missing or invalid suitcase dialog entry!", entry);
    std::unique_ptr<mIMemFile> in;
    try {
        in.reset(archive.loadBlob(entry, false));
    } catch (mError const&) {
        in.reset();
    }
    std::uint32_t prefix;
    if (!in || !in->readLE32(prefix))
        fail("Missing or invalid suitcase dialog entry!", entry);
    std::uint16_t zero = 0, version = 0;
    // Versions 1 to 11 are accepted. The starting zeros make a failed read look like version 0 in
    // the error.
    if (!in->readLE16(zero) || !in->readLE16(version) || zero != 0 || version == 0 || version > 11)
        fail("Unsupported Dialog Definition version", version);

    // Lives until the load ends, on success or failure. The three lists are read in file order,
    // before any record that refers to them by number.
    scase_load ld(&archive);
    ld.version = version;
    readFonts(*in, ld);
    readImages(*in, ld);
    readThemes(*in, ld);
    sc_ctl_common c;
    c.version = version;
    if (!internalLoadCtlData(*in, c))
        fail("Invalid dialog definition!", 0);
    // The dialog is set up before its children are made, so they join a parent that already has
    // its size, font and theme.
    applyDefinition(c, ld);

    std::uint16_t count;
    if (!in->readLE16(count))
        fail("Invalid Dialog definition", 0);
    // One bad child at any depth makes the whole load fail.
    for (int i = 0; i < count; ++i)
        if (!createChildCtl(*in, this, ld))
            fail("Invalid Dialog definition", 0);

    // mDialog2 passes true, since these steps have to wait until its frame exists.
    if (deferred)
        return;
    applyModalAndCentre();
    setSelected(true);
}

void mDialog::applyDefinition(sc_ctl_common const& c, scase_load& ld)
{
    using W = sc_ctl_common;
    setId(c.words[W::wId]);
    basePriority = c.s(W::wPriority);
    setPriority(basePriority);
    mFont* f = nullptr;
    switch (c.words[W::wFontSel]) {
    case 0:
        // Each way of getting a font leaves one reference to give back. The application's default
        // font is shared and so gets an addRef, which balances the release after setFont.
        if (ld.version >= 6 && c.words[W::wStdFont] != 0xFFFF)
            f = mFont::create(c.words[W::wStdFont]);
        else if (mApp::app && (f = mApp::app->getDefaultFont()))
            f->addRef();
        break;
    case 1:
        // An error from the archive is not caught here and ends the load, whereas
        // mDialogDefs::font turns it into null for children.
        f = ld.archive->loadFont(c.words[W::wFont], true);
        break;
    case 2:
        // A number past the end of the list leaves the dialog without a font; only an unknown
        // selector is an error.
        if (c.words[W::wFont] < ld.fonts.size() && (f = ld.fonts[c.words[W::wFont]]))
            f->addRef();
        break;
    default:
        fail("Bad dialog data", 0);
    }
    setFont(f);
    if (f)
        f->release();
    setPosition(mPoint<short>(c.s(W::wX), c.s(W::wY)));
    setSize(mSize<short>(c.s(W::wWidth), c.s(W::wHeight)));
    if (mBitmap* img = mDialogDefs::image(c.words[W::wImageSel], c.words[W::wImage], ld)) {
        setImage(img);
        img->release();
    }
    // Adds to the attributes the constructor was given, such as daModal, instead of replacing
    // them.
    attrib |= c.attrib;
    setColor(mColorSpec(c.colour));
    setEnabled(c.bytes[1] != 0);
    setText(c.text.c_str());
    mTheme* t = mDialogDefs::theme(c.words[W::wTheme], ld);
    setTheme(t);
    if (t)
        t->release();
    // Selector 0xFFFE means the picture theme, the one case where the definition's insets are
    // applied. Definitions before version 4 have the shorter record.
    if (c.words[W::wTheme] == 0xFFFE && ld.version >= 4)
        setInsets(mInset<short>(c.s(W::wInsets), c.s(W::wInsets + 1), c.s(W::wInsets + 2), c.s(W::wInsets + 3)));
}

} // namespace Qor
