// macPal.h - the platform palette: entries kept in the 32-bit table, else
// in the 16-bit table.
#pragma once

#include "mPal8.h"

namespace Qor {

class macPal : public mPal8 {
public:
    explicit macPal(bool reserved);
    // A palette file of exactly 1026 bytes: 2 bytes not read, then 256
    // entries red, green, blue, one byte not read.
    macPal(char const* path, bool reserved);
    macPal(std::uint16_t const* words, bool reserved);
    macPal(std::uint32_t const* colours, bool reserved);
    macPal(mDataInput* input, bool reserved);
    macPal(mPal8 const& other, bool reserved);
    ~macPal() override;

    mColorSpec setEntry(unsigned char index, mColorSpec const& colour) override;
    mColorSpec getEntry(unsigned char index) const override;
    std::vector<mColorSpec> getEntries() override;
    void setEntries(mColorSpec* colours, unsigned char first, unsigned char count) override;

protected:
    void createit(mDataInput* input);
    bool isReservedIndex(unsigned index) const;
};

} // namespace Qor
