// macPen.h - the platform line style. The framework draws every line
// itself, so the pen only carries the portable data.
#pragma once

#include "mLnStyle.h"

namespace Qor {

class macPen : public mLnStyle {
public:
    macPen(style s, int width, mColorSpec colour, drawmode mode);
    ~macPen() override;
};

} // namespace Qor
