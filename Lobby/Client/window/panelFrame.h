// The pieces of a framed panel and the fill of a progress bar, as numbers:
// the panel layers and the bar control only apply them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "lobbyLayout.h"

namespace lobbyClientNS {

// Panel looks: 0 full frame, 1 header only, 2 header and thin black lines;
// any other acts as 1.
enum panelStyle : int { psFull = 0, psHeader = 1, psLined = 2 };

struct panelSize {
    int w = 0;
    int h = 0;
};

// The archive's frame images base+0..base+5 and base+12 (the header ends);
// an empty one did not load.
struct panelImages {
    std::array<std::optional<panelSize>, 6> frame;
    std::optional<panelSize> headerEnd;
};

struct panelPieces {
    layoutPlace header, headerLeftEnd, headerRightEnd;
    layoutPlace leftEdge, bottomEdge, rightEdge, bottomLeftCorner, bottomRightCorner;
    layoutPlace lineLeft, lineRight, lineUnderHeader, lineBottom;
    bool operator==(panelPieces const&) const = default;
};

// The pieces a new panel of this size gets; none at all when one of the six
// frame images is missing.
panelPieces buildPanelPieces(int style, int width, int height, panelImages const& images);

// Lays the existing pieces out again for a new size from their own sizes
// (an absent edge or corner counts 0).
void repositionPanel(panelPieces& p, int width, int height);

// A progress bar's filled width: innerWidth * value / range, rounded up from
// a third. A range of 0 acts as 1; the product never overflows and the fill
// never passes the inner width.
std::uint32_t progressFill(std::uint32_t innerWidth, std::uint32_t value, std::uint32_t range);

// The bar's numbers; the setters say whether the drawing changed.
class progressState {
public:
    progressState(std::uint32_t innerWidth, std::uint32_t range, std::uint32_t value);
    bool setCurrentSize(std::uint32_t value);
    bool setRange(std::uint32_t range);
    std::uint32_t innerWidth() const { return inner; }
    std::uint32_t filled() const { return fill; }
    std::uint32_t range() const { return full; }
    std::uint32_t value() const { return current; }

private:
    bool refill();
    std::uint32_t inner;
    std::uint32_t full;
    std::uint32_t current;
    std::uint32_t fill = 0;
};

} // namespace lobbyClientNS
