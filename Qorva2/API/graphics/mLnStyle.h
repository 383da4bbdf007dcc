// mLnStyle.h - a line style: dash style, pen width, colour and draw mode.
// Reference counted (1 after creation); made only through create(), which
// returns the platform line style.
#pragma once

#include <cstdint>

#include "mColor.h"
#include "mThing.h"

namespace Qor {

class mLnStyle : public mThing {
public:
    enum style : std::int32_t { solid = 0, dotted = 1, dashed = 2 };
    enum drawmode : std::int32_t { copyMode = 0, xorMode = 1 };

    static mLnStyle* create(style s, int width, mColorSpec colour, drawmode mode);

    void internalSaferDelete() override;
    void addRef() { ++refCount; }
    std::int32_t release();
    std::int32_t getRefCount() const { return refCount; }

    style getStyle() const { return lineStyle; }
    int getWidth() const { return width; }
    mColorSpec getColor() const { return colour; }

    // The 8-step dash pattern of a style (1 draws, 0 skips); any style other
    // than dotted or dashed is solid.
    static bool const* pattern(std::int32_t s);

protected:
    mLnStyle(style s, int width, mColorSpec colour, drawmode mode);

    style lineStyle;
    std::int32_t width;
    mColorSpec colour;
    drawmode mode;
    std::int32_t refCount;
};

} // namespace Qor
