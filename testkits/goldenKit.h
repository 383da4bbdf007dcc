// Golden pixels: a drawn picture compared with a committed PNG.
//
// golden::matches(bitmap, rect, name) compares the rectangle of a bitmap with
// <golden dir>/<name>.png pixel for pixel (opaque RGB). On a mismatch, or
// when the golden file is missing, it writes <out dir>/<name>.actual.png and
// (for a mismatch) <name>.diff.png, where differing pixels are red over a
// dimmed copy of the golden. Every comparison is listed in
// <out dir>/contact.html, a sheet of golden, actual and difference to review.
// With QV_GOLDEN_UPDATE=1 in the environment the golden files are written
// instead of compared (review them before committing).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "mBitmap.h"

namespace golden {

struct dirs {
    std::string golden; // the committed PNGs
    std::string out;    // actual, difference and the contact sheet
};

// Set once per test program; a program compiled with QV_GOLDEN_DIR and
// QV_GOLDEN_OUT defined starts with those.
dirs& where();
#if defined(QV_GOLDEN_DIR) && defined(QV_GOLDEN_OUT)
inline bool const compiledDirs = (where() = dirs{QV_GOLDEN_DIR, QV_GOLDEN_OUT}, true);
#endif

::testing::AssertionResult matches(Qor::mBitmap& bitmap, Qor::mRect<short> const& rect, std::string const& name);

// The rectangle's pixels as 8-bit R, G, B, A rows (alpha forced to 255).
std::string rgbaOf(Qor::mBitmap& bitmap, Qor::mRect<short> const& rect);

} // namespace golden
