// mPal8.cpp - palettes: the portable index tables and the platform palette
// that keeps the entries.
#include "mPal8.h"

#include <cstring>
#include <memory>

#include "macPal.h"
#include "mError.h"
#include "mPalLookup.h"
#include "mRandom.h"
#include "mStream.h"

namespace Qor {

// ---- mPal8 ------------------------------------------------------------------

mPal8::mPal8(bool res) : ix2rgb16(nullptr), lookup(nullptr), ix2rgb32(nullptr), reserved(res)
{
    thingType = 46;
}

// Frees the tables for macPal too, whose own destructor adds nothing; a derived class must
// allocate them with new[].
mPal8::~mPal8()
{
    delete lookup;
    delete[] ix2rgb16;
    delete[] ix2rgb32;
}

mPal8* mPal8::create(bool reserved)
{
    return new macPal(reserved);
}

mPal8* mPal8::create(std::uint16_t const* words, bool reserved)
{
    return new macPal(words, reserved);
}

mPal8* mPal8::create(std::uint32_t const* colours, bool reserved)
{
    return new macPal(colours, reserved);
}

mPal8* mPal8::create(mDataInput* input, bool reserved)
{
    return new macPal(input, reserved);
}

mPal8* mPal8::create(mPal8 const& other, bool reserved)
{
    return new macPal(other, reserved);
}

// Built on the first request and then kept. The palette owns the table, and setEntry() updates it
// in place, so a pointer already handed out sees later changes.
std::uint16_t const* mPal8::getIx2rgb16()
{
    if (!ix2rgb16) {
        std::vector<mColorSpec> entries = getEntries();
        auto* table = new std::uint16_t[kEntries];
        for (int i = 0; i < kEntries; i++)
            table[i] = entries[i].getRGB555();
        ix2rgb16 = table;
    }
    return ix2rgb16;
}

std::uint32_t const* mPal8::getIx2rgb32()
{
    if (!ix2rgb32) {
        std::vector<mColorSpec> entries = getEntries();
        auto* table = new std::uint32_t[kEntries];
        for (int i = 0; i < kEntries; i++)
            table[i] = entries[i];
        ix2rgb32 = table;
    }
    return ix2rgb32;
}

mPalLookup* mPal8::internalGetRgb2ix()
{
    if (!lookup)
        lookup = new mPalLookup(*this);
    return lookup;
}

// Calls the lookup with two arguments, not the one-argument getIx32 below, which dithers.
unsigned char mPal8::getClosest(mColorSpec colour)
{
    return internalGetRgb2ix()->getIx32(colour, false);
}

// Only the lookup has to go, since it holds copies of the colours; the next request builds a new
// one. The two colour tables are kept current by setEntry().
void mPal8::palChanged()
{
    delete lookup;
    lookup = nullptr;
}

// ---- mPalLookup -------------------------------------------------------------

mPalLookup::mPalLookup(mPal8& palette) : table(), colours(), err()
{
    std::vector<mColorSpec> entries = palette.getEntries();
    int q[256][3];
    // Rounds a channel to the nearest of 16 levels: 7 gives 0, 8 gives 1. Values above 247 would
    // round to 16, so they are held at 15.
    auto quant = [](int c) { return c > 247 ? 15 : (c + 8) >> 4; };
    for (int i = 0; i < mPal8::kEntries; i++) {
        q[i][0] = quant(entries[i].red());
        q[i][1] = quant(entries[i].green());
        q[i][2] = quant(entries[i].blue());
    }
    // Each key packs four bits of red, green and blue, so 0xF80 means red 15, green 8, blue 0.
    for (int k = 0; k < 4096; k++) {
        int kr = k >> 8, kg = (k >> 4) & 15, kb = k & 15;
        int best = 0;
        int bestDist = 1 << 30;
        for (int i = 0; i < mPal8::kEntries; i++) {
            int dr = kr - q[i][0], dg = kg - q[i][1], db = kb - q[i][2];
            int dist = dr * dr + dg * dg + db * db;
            // The strict comparison gives a tie to the lowest index.
            if (dist < bestDist) {
                bestDist = dist;
                best = i;
                if (dist == 0)
                    break;
            }
        }
        table[k] = static_cast<unsigned char>(best);
    }
    // The full colours are kept because dithering measures its error against them, not against the
    // 16 levels.
    std::memcpy(colours, palette.getIx2rgb32(), sizeof colours);
}

// Overwrites all six error values, so nothing is carried over from the pixels handled before.
void mPalLookup::startOfScan()
{
    for (auto& e : err)
        e = static_cast<std::int32_t>(mRandom::nextValue(12));
}

// Picks an index and passes the colour error on to later pixels, so the result depends on call
// order. The first three error values are added before the choice; the other three enter only the
// error sum afterwards.
unsigned char mPalLookup::dithered(int r, int g, int b)
{
    int x[3] = {r + err[0], g + err[1], b + err[2]};
    // Clamping keeps each channel at 0 to 255, so the shifted values stay within the 4096-entry
    // table.
    for (int& v : x)
        v = v < 0 ? 0 : (v > 255 ? 255 : v);
    unsigned char i = table[(x[0] >> 4) << 8 | (x[1] >> 4) << 4 | (x[2] >> 4)];
    std::uint32_t c = colours[i];
    int p[3] = {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
    for (int ch = 0; ch < 3; ch++) {
        int t = x[ch] + err[3 + ch] - p[ch];
        // An error of 16 splits into 4 here and 12 below. Subtracting the shifted part instead of
        // computing three quarters loses nothing to rounding, for negative errors too: -5 splits
        // into -2 and -3.
        err[3 + ch] = t >> 2;
        err[ch] = t - (t >> 2);
    }
    return i;
}

unsigned char mPalLookup::getIx32(std::uint32_t colour)
{
    return dithered((colour >> 16) & 255, (colour >> 8) & 255, colour & 255);
}

unsigned char mPalLookup::getIx16(std::uint16_t word)
{
    return dithered(((word >> 10) & 31) * 8, ((word >> 5) & 31) * 8, (word & 31) * 8);
}

// ---- macPal -----------------------------------------------------------------

macPal::macPal(bool res) : mPal8(res)
{
    ix2rgb32 = new std::uint32_t[kEntries]();
}

macPal::macPal(char const* path, bool res) : mPal8(res)
{
    ix2rgb32 = new std::uint32_t[kEntries]();
    // A throw here leaves the base destructor to free the table.
    std::unique_ptr<mInputFile> file;
    try {
        file = std::make_unique<mInputFile>(path, true);
    } catch (mError const&) {
        QORVA_THROW("Invalid or missing palette file!", 0, false);
    }
    // The file must be exactly 1026 bytes long; the entries are its last 1024, so the first two
    // bytes are passed over.
    if (file->getFileSize() != 1026 || !file->seek(-1024, mFile::fromEnd))
        QORVA_THROW("Invalid or missing palette file!", 0, false);
    createit(file.get());
}

macPal::macPal(std::uint16_t const* words, bool res) : mPal8(res)
{
    // Only the 16-bit table exists at first; the 32-bit one is made when getIx2rgb32() is called.
    ix2rgb16 = new std::uint16_t[kEntries];
    std::memcpy(ix2rgb16, words, kEntries * sizeof(std::uint16_t));
}

macPal::macPal(std::uint32_t const* colours, bool res) : mPal8(res)
{
    ix2rgb32 = new std::uint32_t[kEntries];
    std::memcpy(ix2rgb32, colours, kEntries * sizeof(std::uint32_t));
}

macPal::macPal(mDataInput* input, bool res) : mPal8(res)
{
    ix2rgb32 = new std::uint32_t[kEntries]();
    createit(input);
}

macPal::macPal(mPal8 const& other, bool res) : mPal8(res)
{
    // The cast is needed because the source palette may have to build its 32-bit table first.
    auto& src = const_cast<mPal8&>(other);
    ix2rgb32 = new std::uint32_t[kEntries];
    std::memcpy(ix2rgb32, src.getIx2rgb32(), kEntries * sizeof(std::uint32_t));
}

macPal::~macPal() = default;

bool macPal::isReservedIndex(unsigned index) const
{
    return reserved && (index < 10 || index > 244);
}

// Expects the input to stand at entry 0 and ix2rgb32 to be allocated already. In a reserved
// palette the entries outside the free range are not read and keep their zeros.
void macPal::createit(mDataInput* input)
{
    int first = 0;
    int last = kEntries - 1;
    if (reserved) {
        if (!input->seek(4 * kFirstFree, mFile::fromCurrent))
            QORVA_THROW("Invalid palette data", 0, false);
        first = kFirstFree;
        last = kLastFree;
    }
    for (int i = first; i <= last; i++) {
        unsigned char e[4];
        if (input->readBytes(e, 4) != 4)
            QORVA_THROW("Invalid palette data", 0, false);
        // The fourth byte is ignored and alpha is set to full: bytes 0x12, 0x34, 0x56 give
        // 0xFF123456.
        ix2rgb32[i] = 0xFF000000u | (std::uint32_t(e[0]) << 16) | (std::uint32_t(e[1]) << 8) | e[2];
    }
}

mColorSpec macPal::getEntry(unsigned char index) const
{
    if (isReservedIndex(index))
        return mColorSpec(0);
    // The 32-bit table is preferred because the 16-bit one holds only five bits per channel.
    if (ix2rgb32)
        return mColorSpec(ix2rgb32[index]);
    if (ix2rgb16)
        return mColorSpec::colorFromRGB555(ix2rgb16[index], 255);
    QORVA_THROW("Invalid Palette!", 0, false);
}

mColorSpec macPal::setEntry(unsigned char index, mColorSpec const& colour)
{
    mColorSpec previous = getEntry(index);
    if (isReservedIndex(index))
        return previous;
    // Whichever tables exist must both be written, or the two would disagree.
    if (ix2rgb16)
        ix2rgb16[index] = colour.getRGB555();
    if (ix2rgb32)
        ix2rgb32[index] = colour;
    palChanged();
    return previous;
}

std::vector<mColorSpec> macPal::getEntries()
{
    std::vector<mColorSpec> entries(kEntries);
    int first = reserved ? kFirstFree : 0;
    int last = reserved ? kLastFree : kEntries - 1;
    // Reserved entries are left as default-constructed colours.
    for (int i = first; i <= last; i++)
        entries[i] = getEntry(static_cast<unsigned char>(i));
    return entries;
}

void macPal::setEntries(mColorSpec* colours, unsigned char first, unsigned char count)
{
    // Indexes wrap past 255: first 250 with count 10 sets 250 to 255 and then 0 to 3. As count is
    // a byte, one call can't set all 256 entries.
    for (unsigned i = 0; i < count; i++)
        setEntry(static_cast<unsigned char>((first + i) & 0xFF), colours[i]);
}

} // namespace Qor
