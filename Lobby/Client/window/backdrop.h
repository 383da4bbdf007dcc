// The tiled background both the login screen and the lobby window stand on
// (pictures of "Lobby/BgTiles.sui"): the window tile, the bottom bar, the
// banner with the logo, its end piece and the tiled fill to the right edge.
#pragma once

#include <cstdint>

namespace Qor {
class mBitmap;
class mSprite;
class mSuitCase;
} // namespace Qor

namespace lobbyClientNS {

// A picture of the archive (uncached, one reference for the caller), or
// null when the entry is missing or no picture.
Qor::mBitmap* pictureOrNull(Qor::mSuitCase& archive, int entry);

class myFilledCtl;

inline constexpr char const* kBgTilesArchive = "Lobby/BgTiles.sui";

// Picture entries of the background archive.
namespace bgEntry {
inline constexpr int connectingCard = 1, listsCard = 4, frameBase = 5, windowTile = 11, logo = 12;
inline constexpr int bottomTile = 13, bannerLeft = 14, bannerEnd = 15, bannerTile = 16;
} // namespace bgEntry

struct backdrop {
    backdrop() = default;
    ~backdrop() { clear(); }
    backdrop(backdrop const&) = delete;
    backdrop& operator=(backdrop const&) = delete;

    // Builds every layer whose picture the archive has, on the display; a
    // missing picture skips its layer. `logoId` is the logo sprite's id.
    void build(Qor::mSuitCase& archive, std::uint32_t logoId);
    // The banner's end piece at x, its fill from there to the port's right
    // edge; nothing without the end piece or the fill.
    void placeBanner(int endX);
    // The bottom bar across the port's foot, h high.
    void placeBottomBar(int h);
    // Where the banner ends when nothing narrows it.
    int defaultBannerEnd() const;
    int bannerLeftWidth() const;
    int bannerEndWidth() const;
    bool any() const { return windowTile || bottomBarTile(); }
    Qor::mSprite* bottomBarTile() const;
    void clear();

    Qor::mSprite* windowTile = nullptr;
    myFilledCtl* bottomBar = nullptr;
    Qor::mSprite* bannerLeft = nullptr;
    Qor::mSprite* logo = nullptr;
    Qor::mSprite* bannerEnd = nullptr;
    myFilledCtl* bannerFill = nullptr;
    int bottomBarHeight = 0;
};

} // namespace lobbyClientNS
