// Scoped pushes onto a bitmap's drawing state, popped again when the
// drawing step that made them ends (also on an early return).
#pragma once

#include "mBitmap.h"

namespace Qor::ctldraw {

// Draws with a font the caller keeps its own reference to.
struct fontScope {
    fontScope(mBitmap& b, mFont* f) : bm(b) { bm.pushFont(f); }
    ~fontScope() { bm.popFont(); }
    fontScope(fontScope const&) = delete;
    fontScope& operator=(fontScope const&) = delete;
    mBitmap& bm;
};

struct clipScope {
    clipScope(mBitmap& b, mRect<short> const& r) : bm(b) { bm.pushClip(r); }
    ~clipScope() { bm.popClip(); }
    clipScope(clipScope const&) = delete;
    clipScope& operator=(clipScope const&) = delete;
    mBitmap& bm;
};

} // namespace Qor::ctldraw
