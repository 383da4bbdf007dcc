// Reading a menu definition (archive entry of type 11) into a popup menu.
//
// Archives can be downloaded: every count and length is checked against
// the data, and names from the data reach the file layer and the module
// loader only as plain names.
#include <cstring>
#include <memory>
#include <string>

#include "mApp.h"
#include "mCompTheme.h"
#include "mDialogDef.h"
#include "mError.h"
#include "mFile.h"
#include "mFont.h"
#include "mPopup.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

constexpr char const* kSource = "mList";

[[noreturn]] void fail(char const* message, std::int32_t value)
{
    throw QorvaError(message, value, kSource, __LINE__, false);
}

// Reads little-endian values and fails on short data, so callers need no checks of their own. It
// holds a reference to the stream and shares its read position with others using that stream.
struct reader {
    mDataInput& in;
    int entry;

    std::uint8_t u8()
    {
        std::uint8_t v = 0;
        if (!in.readU8(v))
            fail("Invalid SuitCase menu data!", entry);
        return v;
    }
    std::uint16_t u16()
    {
        std::uint16_t v = 0;
        if (!in.readLE16(v))
            fail("Invalid SuitCase menu data!", entry);
        return v;
    }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        if (!in.readLE32(v))
            fail("Invalid SuitCase menu data!", entry);
        return v;
    }
    std::string text(std::size_t n)
    {
        // The length comes from the single byte read by pascal(), so at most 255 characters are
        // allocated before the data is checked.
        std::string s(n, '\0');
        if (n && in.readBytes(s.data(), static_cast<int>(n)) != static_cast<int>(n))
            fail("Invalid SuitCase menu data!", entry);
        return s;
    }
    std::string pascal() { return text(u8()); }
};

// The font of an archive named by the data: its plain name looked up
// beside the menu's own archive, then in the search directories.
mFont* externalFont(std::string const& name, std::uint16_t fontEntry, int entry, std::string const& beside)
{
    mFont* f = nullptr;
    // An archive that cannot be opened and a font that cannot be loaded, by exception or by null,
    // end in the same failure below.
    try {
        std::unique_ptr<mSuitCase> other(dialogdef::openArchive(name, beside));
        f = other ? other->loadFont(fontEntry, false) : nullptr;
    } catch (mError const&) {
        f = nullptr;
    }
    if (!f)
        fail("Bad menu external Font reference", entry);
    return f;
}

mFont* readFontRecord(reader& r, int version, std::string const& beside)
{
    // Only version 11 stores a kind byte. Reading one from an older record would shift all later
    // fields, so those count as kind 0.
    std::uint8_t kind = version == 11 ? r.u8() : 0;
    if (kind == 0) {
        std::string name = r.pascal();
        std::uint16_t fontEntry = r.u16();
        // This word is unused but must be consumed to keep the stream in step.
        r.u16();
        return externalFont(name, fontEntry, r.entry, beside);
    }
    if (kind == 1) {
        std::uint16_t w[4];
        for (auto& v : w)
            v = r.u16();
        mFont* f = nullptr;
        try {
            f = mFont2::create(static_cast<mFont2::stdTTFont>(w[0]), static_cast<short>(w[1]), w[2], w[3]);
        } catch (mError const&) {
            f = nullptr;
        }
        if (!f)
            fail("menu font load failed", 0);
        return f;
    }
    // Other kinds yield no font and read nothing more; a definition that then asks for the
    // external font is rejected in readDefinition().
    return nullptr;
}

mTheme* readThemeRecord(reader& r, std::string const& beside)
{
    r.u16();
    bool plugIn = r.u8() != 0;
    std::string name = r.pascal();
    // Both strings are read in either case, since the record has one layout, though data matters
    // to plug-ins alone.
    std::string data = r.pascal();
    if (plugIn) {
        // A plug-in loads only by a plain module name.
        mTheme* t = mTheme::create(name.c_str(), data.c_str());
        // A missing plug-in is logged rather than thrown: the menu is still built, without that
        // theme.
        if (!t && mApp::app)
            mApp::app->writeLog("Menu theme plug-in not loaded\n");
        return t;
    }
    return dialogdef::compositeTheme(name, beside);
}

// Holds the references from the optional records and releases them on every way out, including the
// exceptions thrown by fail().
struct refs {
    mFont* external = nullptr;
    mTheme* theme = nullptr;
    ~refs()
    {
        if (external)
            external->release();
        if (theme)
            theme->release();
    }
};

} // namespace

void mPopup::readDefinition(mSuitCase& archive, int entry)
{
    if (archive.getType(entry) != tocEntry::menu)
        fail("Invalid SuitCase menu entry!", entry);
    std::unique_ptr<mIMemFile> blob;
    try {
        blob.reset(archive.loadBlob(entry, false));
    } catch (mError const&) {
        blob.reset();
    }
    if (!blob)
        fail("Invalid SuitCase menu entry!", entry);
    reader r{*blob, entry};
    r.u32();
    std::uint16_t k = r.u16(), version = r.u16();
    if ((k != ctPopup && k != ctPopup2) || version == 0 || version > 11)
        fail("Invalid SuitCase menu data!", entry);
    refs held;
    // Strictly 0 or 1, as a record follows directly if it is 1. The theme word further down is
    // looser: anything but 1 means no record.
    std::uint16_t fontPresent = r.u16();
    if (fontPresent == 1)
        held.external = readFontRecord(r, version, archive.getFilePath());
    else if (fontPresent != 0)
        fail("Invalid SuitCase menu data!", entry);
    if (r.u16() == 1)
        held.theme = readThemeRecord(r, archive.getFilePath());
    mCtl::sc_ctl_common c;
    c.version = version;
    // This continues on the same stream after the records, and r carries on behind it for the
    // items, so the order of reads is fixed.
    if (!internalLoadCtlData(*blob, c))
        fail("Invalid SuitCase menu data!", entry);
    setId(c.words[0]);
    setColor(mColorSpec(c.colour));
    setBgColor(mColorSpec(c.colour));

    mFont* f = nullptr; // the loader's reference
    // Word 9 names the font's source: 1 is this archive, 2 the external record, 0 neither. It must
    // agree with the record read above, or the definition is refused.
    switch (c.words[9]) {
    case 1:
        if (held.external)
            fail("Menu def internal AND external font!", entry);
        try {
            f = archive.loadFont(c.words[10], true);
        } catch (mError const&) {
            f = nullptr;
        }
        if (!f)
            fail("Invalid SuitCase menu data!", entry);
        break;
    case 2:
        if (!held.external)
            fail("Menu def missing external font!", entry);
        f = held.external;
        // f needs a reference of its own, because it is released below and held releases the
        // other.
        f->addRef();
        break;
    case 0:
        // 0xFFFF stands for no font, and versions below 6 do not use this word at all.
        if (version >= 6 && c.words[11] != 0xFFFF)
            f = mFont::create(c.words[11]);
        break;
    default:
        fail("Bad dialog data", 0);
    }
    setFont(f ? f : (mApp::app ? mApp::app->getDefaultFont() : nullptr));
    // Only the loader's reference is dropped; the default font was borrowed and must not be
    // released here.
    if (f)
        f->release();

    // The word is read as signed, so 0xFFFD becomes -3, the default composite theme. With -1 or -2
    // a theme record is ignored even if it was read.
    auto selector = static_cast<std::int16_t>(c.words[7]);
    if (selector == -3) {
        mTheme* comp = nullptr;
        try {
            comp = mCompTheme::create(nullptr);
        } catch (mError const&) {
            comp = nullptr; // no default composite archive: the standard theme stays
        }
        if (comp) {
            setTheme(comp);
            comp->release();
        }
    } else if (selector != -1 && selector != -2 && held.theme) {
        setTheme(held.theme);
    }

    if (r.u16() != 0)
        fail("Invalid menu data in suitcase", entry);
    std::uint16_t n = r.u16();
    // A count larger than the data holds ends in a failure at the first short read.
    for (std::uint16_t i = 0; i < n; i++) {
        r.u16();
        std::uint16_t itemId = r.u16();
        std::string t = r.pascal();
        // An empty text marks a separator; its id has been read to stay in step but is not used.
        if (t.empty())
            insertSeparator(-1);
        else
            insert(itemId, t.c_str(), nullptr, -1);
    }
}

} // namespace Qor
