// mPal8.cpp - palettes: the portable index tables and the platform palette
// that keeps the entries.
#include "mPal8.h"

#include <cstring>

#include "macPal.h"
#include "mError.h"
#include "mStream.h"

namespace Qor {

// ---- mPal8 ------------------------------------------------------------------

mPal8::mPal8(bool res) : ix2rgb16(nullptr), lookup(nullptr), ix2rgb32(nullptr), reserved(res)
{
    thingType = 46;
}

mPal8::~mPal8()
{
    // The colour lookup belongs to the drawing layer, which never builds it
    // on a palette without its own code; nothing to free here yet.
    delete[] ix2rgb16;
    delete[] ix2rgb32;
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

// ---- macPal -----------------------------------------------------------------

macPal::macPal(std::uint16_t const* words, bool res) : mPal8(res)
{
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
    auto& src = const_cast<mPal8&>(other);
    ix2rgb32 = new std::uint32_t[kEntries];
    std::memcpy(ix2rgb32, src.getIx2rgb32(), kEntries * sizeof(std::uint32_t));
}

macPal::~macPal() = default;

bool macPal::isReservedIndex(unsigned index) const
{
    return reserved && (index < 10 || index > 244);
}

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
        ix2rgb32[i] = 0xFF000000u | (std::uint32_t(e[0]) << 16) | (std::uint32_t(e[1]) << 8) | e[2];
    }
}

mColorSpec macPal::getEntry(unsigned char index) const
{
    if (isReservedIndex(index))
        return mColorSpec(0);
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
    if (ix2rgb16)
        ix2rgb16[index] = colour.getRGB555();
    if (ix2rgb32)
        ix2rgb32[index] = colour;
    return previous;
}

std::vector<mColorSpec> macPal::getEntries()
{
    std::vector<mColorSpec> entries(kEntries);
    int first = reserved ? kFirstFree : 0;
    int last = reserved ? kLastFree : kEntries - 1;
    for (int i = first; i <= last; i++)
        entries[i] = getEntry(static_cast<unsigned char>(i));
    return entries;
}

void macPal::setEntries(mColorSpec* colours, unsigned char first, unsigned char count)
{
    for (unsigned i = 0; i < count; i++)
        setEntry(static_cast<unsigned char>((first + i) & 0xFF), colours[i]);
}

} // namespace Qor
