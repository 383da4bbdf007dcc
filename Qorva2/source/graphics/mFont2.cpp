// mFont2.cpp - the TrueType font: one process-wide engine (FreeType, its
// cache manager, charmap and image caches, the list of open faces, the two
// substitute symbol images and the standard-font archives), measuring and
// drawing text with kerning carried across calls on the same bitmap.
#include "mFont.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_GLYPH_H

#include "mApp.h"
#include "mBitmap.h"
#include "mError.h"
#include "mFile.h"
#include "mFont2Glyph.h"
#include "mLnStyle.h"
#include "mModule.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

// One open face: a font file by path, or a font image in memory (owned)
// whose first 4 bytes are not font data.
class mFTentry {
public:
    ~mFTentry() { delete[] image; }
    int kind = 0; // 1 path, 2 image
    std::string path;
    unsigned char* image = nullptr;
    std::size_t length = 0;
    int faceIndex = 0;
    mFTentry* next = nullptr;
};

namespace {

// Fonts larger than this would make single glyph images of many megabytes.
constexpr int kMaxPixels = 2048;

struct stdXRefRow {
    short archive; // -1 the built-in archive, else an index of stdXRefFiles
    short entry;
};
stdXRefRow const stdXRef[10] = {{-1, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}};
char const* const stdXRefFiles[1] = {"ttFonts2.sui"};

[[noreturn]] void fail(char const* text, long value, bool fatal = false)
{
    throw QorvaError(text, value, "mFont2", 0, fatal);
}

class mFTcontrol {
public:
    ~mFTcontrol() { reset(); }

    void init();
    void reset();
    mFTentry* getEntry(char const* path, int faceIndex);
    mFTentry* getEntry(unsigned char* image, std::size_t length, int faceIndex);
    // Forgets an entry whose face could not be opened.
    void dropEntry(mFTentry* e);
    mSuitCase* archiveFor(int archive);

    static FT_Error faceReq(FTC_FaceID id, FT_Library lib, FT_Pointer data, FT_Face* face);

    FTC_Manager manager = nullptr;
    FTC_CMapCache cmaps = nullptr;
    FTC_ImageCache images = nullptr;
    mFTentry* fonts = nullptr;
    bool initialised = false;
    FT_Library library = nullptr;
    mBitmap* imageA = nullptr; // the command-key symbol's stand-in
    mBitmap* imageB = nullptr; // the check mark's stand-in
    mSuitCase* builtIn = nullptr;
    mSuitCase* stdFiles[1] = {nullptr};
    unsigned generation = 1; // fonts of an earlier engine draw nothing
};

mFTcontrol ftCtl;

FT_Error mFTcontrol::faceReq(FTC_FaceID id, FT_Library lib, FT_Pointer, FT_Face* face)
{
    auto* e = static_cast<mFTentry*>(id);
    if (e->kind == 1)
        return FT_New_Face(lib, e->path.c_str(), e->faceIndex, face);
    if (!e->image || e->length <= 4)
        return FT_Err_Invalid_Argument;
    return FT_New_Memory_Face(lib, e->image + 4, static_cast<FT_Long>(e->length - 4), e->faceIndex, face);
}

void mFTcontrol::init()
{
    if (initialised)
        return;
    if (FT_Error err = FT_Init_FreeType(&library))
        fail("FreeType initialization error", err);
    if (FT_Error err = FTC_Manager_New(library, 0, 0, 0, faceReq, this, &manager)) {
        reset();
        fail("FreeType cache initialization error", err);
    }
    if (FT_Error err = FTC_CMapCache_New(manager, &cmaps)) {
        reset();
        fail("FreeType charmap cache initialization error", err);
    }
    if (FT_Error err = FTC_ImageCache_New(manager, &images)) {
        reset();
        fail("FreeType glyph cache initialization error", err);
    }
    // The symbol stand-ins: without them the two symbols are left blank
    // (and still advance), rather than refusing every TrueType font.
    mModule* qorva = mApp::app ? mApp::app->getQorva() : nullptr;
    if (mIMemFile* res = qorva ? qorva->loadResource(mModule::resSuitCase, 105) : nullptr) {
        try {
            mSuitCase symbols(res);
            imageA = symbols.loadBitmap(0, false);
            imageB = symbols.loadBitmap(1, false);
        } catch (mError const&) {
            // A damaged symbol set leaves the two symbols blank, as a missing one does
        }
    }
    initialised = true;
}

void mFTcontrol::reset()
{
    if (manager)
        FTC_Manager_Done(manager); // closes the faces
    manager = nullptr;
    cmaps = nullptr;
    images = nullptr;
    while (fonts) {
        mFTentry* e = fonts;
        fonts = e->next;
        delete e;
    }
    if (library)
        FT_Done_FreeType(library);
    library = nullptr;
    if (imageA)
        imageA->release();
    if (imageB)
        imageB->release();
    imageA = imageB = nullptr;
    delete builtIn;
    builtIn = nullptr;
    for (mSuitCase*& f : stdFiles) {
        delete f;
        f = nullptr;
    }
    if (initialised)
        generation++;
    initialised = false;
}

mFTentry* mFTcontrol::getEntry(char const* path, int faceIndex)
{
    for (mFTentry* e = fonts; e; e = e->next)
        if (e->kind == 1 && e->path == path && e->faceIndex == faceIndex)
            return e;
    auto* e = new mFTentry;
    e->kind = 1;
    e->path = path;
    e->faceIndex = faceIndex;
    e->next = fonts;
    fonts = e;
    return e;
}

mFTentry* mFTcontrol::getEntry(unsigned char* image, std::size_t length, int faceIndex)
{
    for (mFTentry* e = fonts; e; e = e->next)
        if (e->kind == 2 && e->length == length && e->faceIndex == faceIndex &&
            (length == 0 || std::memcmp(e->image, image, length) == 0)) {
            delete[] image; // the open one is shared
            return e;
        }
    auto* e = new mFTentry;
    e->kind = 2;
    e->image = image;
    e->length = length;
    e->faceIndex = faceIndex;
    e->next = fonts;
    fonts = e;
    return e;
}

void mFTcontrol::dropEntry(mFTentry* e)
{
    FTC_Manager_RemoveFaceID(manager, e);
    for (mFTentry** p = &fonts; *p; p = &(*p)->next)
        if (*p == e) {
            *p = e->next;
            delete e;
            return;
        }
}

mSuitCase* mFTcontrol::archiveFor(int archive)
{
    if (archive < 0) {
        if (!builtIn) {
            mModule* qorva = mApp::app ? mApp::app->getQorva() : nullptr;
            mIMemFile* res = qorva ? qorva->loadResource(mModule::resSuitCase, 106) : nullptr;
            if (!res)
                fail("Qorva Resource missing!", 0, true);
            builtIn = new mSuitCase(res);
        }
        return builtIn;
    }
    if (!stdFiles[archive])
        stdFiles[archive] = new mSuitCase(stdXRefFiles[archive]);
    return stdFiles[archive];
}

// The font's size object, or null.
FT_Size lookupSize(mFTentry* e, int width, int height)
{
    FTC_ScalerRec scaler{};
    scaler.face_id = e;
    scaler.width = static_cast<FT_UInt>(width);
    scaler.height = static_cast<FT_UInt>(height);
    scaler.pixel = 1;
    FT_Size size = nullptr;
    if (!ftCtl.manager || FTC_Manager_LookupSize(ftCtl.manager, &scaler, &size))
        return nullptr;
    return size;
}

inline std::int32_t round16(std::int64_t v)
{
    return static_cast<std::int32_t>((v + 0x8000) >> 16);
}

// Walks count characters with the '~' rules of flag bit 0, calling
// each(code, underline) for every character to measure or draw.
template <class Each>
void walk(char const* text, int count, std::uint32_t flags, Each each)
{
    bool underline = false;
    for (int i = 0; i < count; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((flags & 1) && c == '~' && i + 1 < count) {
            if (text[i + 1] != '~') {
                underline = true;
                continue;
            }
            i++; // "~~" is one '~'
        }
        each(c, underline);
        underline = false;
    }
}

} // namespace

// ---- construction ------------------------------------------------------------------

mFont2::mFont2(short size, std::uint16_t sc, std::uint16_t heightPct, int faceIndex, unsigned char* image,
               std::size_t length, bool noHinting, bool ownHinting, bool mono)
    : mFont(),
      scaledHeight(0),
      fullHeight(0),
      heightPerMille(heightPct),
      pointSize(size),
      scale(sc),
      face(faceIndex),
      loadFlags(kLoadDefault),
      entry(nullptr)
{
    thingType = 64;
    if (noHinting)
        loadFlags = kLoadNoHinting;
    else if (!ownHinting || scale != 1000)
        loadFlags = kLoadForceAutohint;
    if (mono)
        loadFlags |= kLoadTargetMono;
    try {
        ftCtl.init();
        checkSize();
    } catch (...) {
        delete[] image; // the image belongs to the face list in every case
        throw;
    }
    mFTentry* known = ftCtl.fonts;
    entry = ftCtl.getEntry(image, length, faceIndex);
    sizeUp(entry != known);
}

mFont2::mFont2(short size, std::uint16_t sc, std::uint16_t heightPct, int faceIndex, char const* fileName)
    : mFont(),
      scaledHeight(0),
      fullHeight(0),
      heightPerMille(heightPct),
      pointSize(size),
      scale(sc),
      face(faceIndex),
      loadFlags(kLoadDefault),
      entry(nullptr)
{
    thingType = 64;
    ftCtl.init();
    checkSize();
    std::string path;
    try {
        if (!fileName)
            fail("Bad file name passed to mFont2 constructor", 0);
        mInputFile file(fileName, true);
        path = mApp::fileSystem ? mApp::fileSystem->nativePath(file.getPath()) : file.getPath();
    } catch (mError const&) {
        fail("Bad file name passed to mFont2 constructor", 0);
    }
    mFTentry* known = ftCtl.fonts;
    entry = ftCtl.getEntry(path.c_str(), faceIndex);
    sizeUp(entry != known);
}

void mFont2::checkSize() const
{
    int width = (pointSize * scale + 500) / 1000;
    if (pointSize < 1 || pointSize > kMaxPixels || width < 1 || width > kMaxPixels)
        fail("FreeType glyph cache initialization error", 0);
}

void mFont2::sizeUp(bool newEntry)
{
    int width = (pointSize * scale + 500) / 1000;
    // The face is opened on its own first: the size cache must never meet
    // a face that fails to open while it recycles one of its nodes.
    FT_Face opened = nullptr;
    FT_Size size = nullptr;
    if (!FTC_Manager_LookupFace(ftCtl.manager, entry, &opened))
        size = lookupSize(entry, width, pointSize);
    if (!size) {
        // A face of its own that cannot be opened is no use to anyone;
        // a shared one stays for the fonts that use it.
        if (newEntry)
            ftCtl.dropEntry(entry);
        entry = nullptr;
        fail("FreeType glyph cache initialization error", 0);
    }
    generation = ftCtl.generation;
    baseline = static_cast<std::uint16_t>(((size->metrics.ascender + 32) >> 6) - 1);
    fullHeight = static_cast<std::uint16_t>((size->metrics.height + 32) >> 6);
    setHeightPct(heightPerMille);
}

mFont2::~mFont2() = default;

void mFont2::internalTerminate()
{
    ftCtl.reset();
}

int mFont2::getHeight() const
{
    return scaledHeight;
}

void mFont2::setHeightPct(std::uint16_t pct)
{
    heightPerMille = pct;
    scaledHeight = static_cast<std::uint16_t>((fullHeight * pct + 500) / 1000);
}

unsigned char const* mFont2::getFontData() const
{
    return (live() && entry->kind == 2 && entry->length >= 4) ? entry->image + 4 : nullptr;
}

std::size_t mFont2::getFontLength() const
{
    return (live() && entry->kind == 2 && entry->length >= 4) ? entry->length - 4 : 0;
}

bool mFont2::live() const
{
    return entry && generation == ftCtl.generation && ftCtl.initialised;
}

// ---- standard fonts ----------------------------------------------------------------

mFont2* mFont2::create(stdTTFont font, short size, std::uint16_t sc, std::uint16_t heightPct)
{
    if (font < 0 || font > 9)
        return nullptr;
    try {
        ftCtl.init();
        stdXRefRow row = stdXRef[font];
        mSuitCase* archive = ftCtl.archiveFor(row.archive);
        int e = row.archive < 0 ? 0 : row.entry;
        if (archive->getType(e) != 7)
            return nullptr;
        return archive->loadFont(e, size, sc, heightPct);
    } catch (...) {
        return nullptr;
    }
}

mFont2* mFont2::create(short size, std::uint16_t sc, std::uint16_t heightPct, char const* fileName, int faceIndex)
{
    try {
        return new mFont2(size, sc, heightPct, faceIndex, fileName);
    } catch (...) {
        return nullptr;
    }
}

// ---- measuring ---------------------------------------------------------------------

namespace {

struct FontLookup {
    FTC_ImageTypeRec type;
    FT_Size size;
    FT_UInt glyph(FT_UInt32 code) const { return FTC_CMapCache_Lookup(ftCtl.cmaps, type.face_id, -1, code); }
    FT_Glyph image(FT_UInt index) const
    {
        FT_Glyph g = nullptr;
        FTC_ImageTypeRec t = type;
        if (FTC_ImageCache_Lookup(ftCtl.images, &t, index, &g, nullptr))
            return nullptr;
        return g;
    }
    std::int64_t kerning(FT_UInt left, FT_UInt right) const
    {
        FT_Vector k{0, 0};
        if (!left || FT_Get_Kerning(size->face, left, right, FT_KERNING_UNFITTED, &k))
            return 0;
        return std::int64_t(k.x) * 1024;
    }
};

// The glyph as a bitmap: cached glyphs already are one; any other is
// rendered into a copy the caller frees. Null when that fails.
FT_Glyph asBitmap(FT_Glyph image, bool mono, FT_Glyph& copy)
{
    copy = nullptr;
    if (image->format == FT_GLYPH_FORMAT_BITMAP)
        return image;
    FT_Render_Mode mode = mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    if (FT_Glyph_Copy(image, &copy) || FT_Glyph_To_Bitmap(&copy, mode, nullptr, 1)) {
        if (copy)
            FT_Done_Glyph(copy);
        copy = nullptr;
        return nullptr;
    }
    return copy;
}

// Bits per pixel of a coverage bitmap; 0 for the forms that are not one.
// Embedded bitmaps of a face come with 1, 2, 4 or 8 bits per pixel.
int pixelDepth(unsigned char mode)
{
    switch (mode) {
    case FT_PIXEL_MODE_MONO:
        return 1;
    case FT_PIXEL_MODE_GRAY2:
        return 2;
    case FT_PIXEL_MODE_GRAY4:
        return 4;
    case FT_PIXEL_MODE_GRAY:
        return 8;
    default:
        return 0;
    }
}

FT_UInt32 codePoint(unsigned char c)
{
    return c == 128 ? 0x221A : c == 129 ? 0x2318 : c;
}

} // namespace

bool mFont2::lookup(void* out) const
{
    if (!live())
        return false;
    auto* l = static_cast<FontLookup*>(out);
    int width = (pointSize * scale + 500) / 1000;
    l->size = lookupSize(entry, width, pointSize);
    if (!l->size)
        return false;
    l->type.face_id = entry;
    l->type.width = static_cast<FT_UInt>(width);
    l->type.height = static_cast<FT_UInt>(pointSize);
    // Glyphs are cached rendered: redraws copy, never rasterise.
    l->type.flags = static_cast<FT_Int32>(loadFlags | FT_LOAD_RENDER);
    return true;
}

// What a character does to a measure: not asked yet, a glyph with its
// advance, nothing (no glyph), or a symbol's stand-in (one em, no kerning).
enum : std::uint8_t { kUnasked, kGlyph, kNothing, kSymbol };

struct mFont2::measured {
    static constexpr std::int32_t kPairUnasked = INT32_MIN;
    bool kernsKnown = false, kerns = false;
    std::int64_t symbolAdvance = 0; // 16.16
    std::uint8_t what[256] = {};
    FT_UInt glyph[256] = {};
    FT_Pos advance[256] = {}; // 16.16
    // Kerning (26.6) by left and right character, a row for each left
    // character met.
    std::unique_ptr<std::int32_t[]> pairs[256];

    std::int32_t& pair(unsigned char left, unsigned char right)
    {
        if (!pairs[left]) {
            pairs[left] = std::make_unique<std::int32_t[]>(256);
            std::fill_n(pairs[left].get(), 256, kPairUnasked);
        }
        return pairs[left][right];
    }
};

int mFont2::getWidth(char const* text, int n, std::uint32_t flags) const
{
    if (!text || !live())
        return 0;
    if (!measures)
        measures = std::make_unique<measured>();
    measured& m = *measures;
    // The engine is asked only for what the font has not measured yet.
    FontLookup l{};
    int looked = 0; // 1 found, -1 failed
    auto engine = [&]() {
        if (!looked)
            looked = lookup(&l) ? 1 : -1;
        return looked > 0;
    };
    std::int64_t sum = 0;
    int previous = -1; // the character whose glyph kerns with the next
    bool failed = false;
    walk(text, n, flags, [&](unsigned char c, bool) {
        if (failed)
            return;
        if (c == 130) {
            sum += std::int64_t(getWidth("Ctrl", 4, flags)) << 16;
            previous = -1;
            return;
        }
        if (m.what[c] == kUnasked) {
            if (!engine()) {
                failed = true;
                return;
            }
            if (!m.kernsKnown) {
                m.kerns = FT_HAS_KERNING(l.size->face);
                m.kernsKnown = true;
            }
            FT_UInt g = l.glyph(codePoint(c));
            if ((c == 128 || c == 129) && !g) {
                m.symbolAdvance = std::int64_t(l.size->metrics.x_ppem) << 16;
                m.what[c] = kSymbol;
            } else if (!g) {
                m.what[c] = kNothing;
            } else if (FT_Glyph image = l.image(g)) {
                m.glyph[c] = g;
                m.advance[c] = image->advance.x;
                m.what[c] = kGlyph;
            } else {
                return; // not kept: the engine may find it next time
            }
        }
        if (m.what[c] == kSymbol) {
            sum += m.symbolAdvance;
            previous = -1;
            return;
        }
        if (m.what[c] == kNothing)
            return;
        if (previous >= 0 && m.kerns) {
            std::int32_t& k = m.pair(static_cast<unsigned char>(previous), c);
            if (k == measured::kPairUnasked) {
                if (!engine()) {
                    failed = true;
                    return;
                }
                FT_Vector v{0, 0};
                if (FT_Get_Kerning(l.size->face, m.glyph[previous], m.glyph[c], FT_KERNING_UNFITTED, &v))
                    v.x = 0;
                k = static_cast<std::int32_t>(std::clamp<FT_Pos>(v.x, INT32_MIN + 1, INT32_MAX));
            }
            sum += std::int64_t(k) * 1024;
        }
        sum += m.advance[c];
        previous = c;
    });
    if (failed)
        return 0;
    return round16(sum) + static_cast<int>(flags & 2);
}

// ---- drawing -----------------------------------------------------------------------

int mFont2::render(mBitmap* target, mPoint<short> const& at, char const* text, int n, std::uint32_t flags)
{
    mPoint<std::int32_t> fine(std::int32_t(at.x) * 65536, std::int32_t(at.y) * 65536);
    return round16(renderHP(target, fine, text, n, flags));
}

void mFont2::drawUnderline(mBitmap* target, std::int32_t y, std::int64_t penX, std::int64_t advance,
                           void const* sizeObject)
{
    auto size = static_cast<FT_Size>(const_cast<void*>(sizeObject));
    ttglyph::Underline u =
        ttglyph::underlineOf(size->metrics.y_ppem, size->face->units_per_EM, size->face->underline_thickness,
                             size->face->ascender, size->face->underline_position, baseline);
    mPoint<short> pen = target->getPenPos();
    std::int32_t fx = target->getFinePenX(), fy = target->getFinePenY();
    mLnStyle* style = mLnStyle::create(mLnStyle::solid, u.width, target->getTextColor(), mLnStyle::copyMode);
    target->pushLnStyle(style);
    style->release();
    short row = static_cast<short>(y + u.row);
    target->drawLine(mPoint<short>(static_cast<short>(round16(penX)), row),
                     mPoint<short>(static_cast<short>(round16(penX + advance)), row));
    target->popLnStyle();
    target->setPenPos(pen);
    target->setFinePen(fx, fy);
}

std::int32_t mFont2::renderHP(mBitmap* target, mPoint<std::int32_t> const& at, char const* text, int n,
                              std::uint32_t flags)
{
    FontLookup l{};
    if (!target || !text || !lookup(&l))
        return 0;
    mBitmap::pixelFormat fmt = target->getPixelFormat();
    if (fmt != mBitmap::pf8Bit && fmt != mBitmap::pf16Bit && fmt != mBitmap::pf32Bit)
        return 0;
    auto* data = static_cast<unsigned char*>(target->lockData());
    std::int64_t penX = at.x;
    std::int32_t penY = round16(at.y);
    // A request waits for the next glyph actually drawn.
    bool pending = false;
    walk(text, n, flags, [&](unsigned char c, bool underline) {
        pending = pending || underline;
        FT_UInt g = c == 130 ? 0 : l.glyph(codePoint(c));
        if ((c == 128 || c == 129) && !g) {
            drawSymbol(target, c == 128 ? ftCtl.imageB : ftCtl.imageA,
                       mPoint<short>(static_cast<short>(round16(penX)), static_cast<short>(penY)),
                       l.size->metrics.x_ppem, l.size->metrics.y_ppem);
            penX += std::int64_t(l.size->metrics.x_ppem) << 16;
            target->setLastGlyph(0);
            return;
        }
        if (c == 130) {
            mPoint<std::int32_t> p(static_cast<std::int32_t>(penX), at.y);
            penX += renderHP(target, p, "Ctrl", 4, flags);
            target->setLastGlyph(0);
            return;
        }
        FT_Glyph image = g ? l.image(g) : nullptr;
        if (!image)
            return;
        penX += l.kerning(target->getLastGlyph(), g);
        FT_Glyph copy = nullptr;
        image = asBitmap(image, (loadFlags & kLoadTargetMono) != 0, copy);
        if (!image)
            return;
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(image);
        int depth = pixelDepth(bg->bitmap.pixel_mode);
        if (depth == 0) {
            // A bitmap in no coverage form (colour, sub-pixel): not drawable.
            if (copy)
                FT_Done_Glyph(copy);
            return;
        }
        ttglyph::Glyph glyph{bg->bitmap.buffer, static_cast<int>(bg->bitmap.width), static_cast<int>(bg->bitmap.rows),
                             bg->bitmap.pitch, depth};
        ttglyph::blend(*target, data, round16(penX) + bg->left, penY + baseline - bg->top, glyph);
        if (pending)
            drawUnderline(target, penY, penX, image->advance.x, l.size);
        pending = false;
        penX += image->advance.x;
        target->setLastGlyph(g);
        if (copy)
            FT_Done_Glyph(copy);
    });
    target->unlockData();
    // Wider than 16.16 in 32 bits can say: the widest advance it can.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(penX - at.x, INT32_MIN, INT32_MAX));
}

void mFont2::drawSymbol(mBitmap* target, mBitmap* symbol, mPoint<short> at, int width, int height)
{
    if (!symbol)
        return;
    mBitmap* shown = symbol;
    if (symbol->getSize() != mSize<short>(static_cast<short>(width), static_cast<short>(height)))
        shown = mBitmap::create(*symbol, mRect<short>(0, 0, static_cast<short>(width), static_cast<short>(height)), 2);
    else
        shown->addRef();
    if (mAlphaMap* plane = shown->getAlphaMap())
        target->fill(target->getTextColor(), *plane, mPoint<short>(0, 0), at, shown->getSize());
    shown->release();
}

} // namespace Qor
