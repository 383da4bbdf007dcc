// The composite image theme draws controls from pictures kept at fixed
// entries of a theme archive; an optional header entry adds layout values
// and switches that choose other picture sets and stretching rules.
//
// One theme object serves one archive: asking again for the theme of an
// archive that has one hands out that object with one more reference.
#pragma once

#include <cstdint>
#include <vector>

#include "mStdTheme.h"

namespace Qor {

class mSuitCase;

// What the theme keeps for one control; the tag names the family.
class compThemeData : public mThemeData {
public:
    explicit compThemeData(mSuitCase* archive);
    ~compThemeData() override;
    bool iscompThemeData() const { return hasTag("CTHM"); }
    void releaseImages();

    mBitmap* images[4] = {nullptr, nullptr, nullptr, nullptr};
    mSuitCase* archive;
    mSize<short> size;
};

// Alpha measurements of the edge pictures: where the visible border starts
// inside a picture that carries a soft transparent shadow. `alpha` holds
// w x h bytes, or is null (no plane: every margin 0).
struct compMargins {
    // The picture's alpha row by row, or empty when it has none.
    static std::vector<unsigned char> alphaOf(mBitmap* image);
    static int left(unsigned char const* alpha, int w, int h);
    static int right(unsigned char const* alpha, int w, int h);
    static int bottom(unsigned char const* alpha, int w, int h);
    // Rows above the first fully opaque one; a picture without one gives
    // its height (the whole picture is shadow).
    static int top(unsigned char const* alpha, int w, int h);
};

// The dialog hit grid. Everything in the dialog's outer coordinates.
struct compDlgFrame {
    mSize<short> size;           // the outer rectangle's size
    mInset<short> insets;        // the dialog's insets
    int titleMargin = 0;         // the margin of the dialog's title style
    int leftMargin = 0, rightMargin = 0, bottomMargin = 0;
    std::uint32_t attrib = 0;    // 0x1 fixed, 0x10 resizable, 0x80 close box
    int titleStyle = 0;          // 0 normal, 1 small, 2 none
    mRect<short> closeBox;       // empty without a close box
    mBitmap* titleImage = nullptr;   // the drawn dialog picture, when made
    bool haveImage = false;      // a picture was drawn at all
};

struct compGeom {
    // The part code at p (outer coordinates) of a dialog: 1 content, 6 drag,
    // 7-14 the edges clockwise from the top-left corner, 15 the close box;
    // 0 where a transparent title pixel lets the press fall through.
    static int dlgHit(compDlgFrame const& f, mPoint<short> const& p);

    // Mark, label and hit rectangles of a check box or radio button in bounds
    // b (already at least as high as the mark).
    struct markRects {
        mRect<short> mark, label, hit;
    };
    static markRects markLayout(mRect<short> const& b, mSize<short> const& mark, bool markRight,
                                int textWidth, int ascent, int fontHeight, bool hasText);

    // The page's share of a track, at least 6; a denominator that is not
    // positive (page reaching back across the range) gives the minimum.
    static int thumbLength(int trackLen, std::int32_t min, std::int32_t max, std::int32_t page);

    // The lines a combo box's list shows for a count of items.
    static int comboLines(int items) { return items <= 0 ? 1 : items > 5 ? 5 : items; }
};

class mCompTheme : public mStdTheme {
public:
    // The theme of the archive with one more reference, or a new one with
    // count 1 that owns the archive. Null: the default archive (profile
    // file, else the framework's resource); null when none can be had.
    // A construction error reaches the caller and leaves a given archive
    // with the caller.
    static mCompTheme* create(mSuitCase* archive);
    static bool isCompTheme(mTheme const* theme);

    explicit mCompTheme(mSuitCase* archive);

    void cleanUpNow() override;
    void layoutScroll(mCtl* ctl) override;
    void layoutSlider(mCtl* ctl) override;
    void layoutMiniScroll(mCtl* ctl) override;

    static int imageIndex(mCtl* ctl);
    // The font of a control kind, with one reference for the caller.
    mFont* getFontForCtlType(int kind);

    mSuitCase* getArchive() const { return archive; }
    bool hasHeader() const { return headerPresent; }
    std::int32_t headerValue(int i) const { return header[i]; }
    bool headerSwitch(int i) const { return switches[i]; }
    int getLeftFrameMargin() const { return leftFrameMargin; }
    int getRightFrameMargin() const { return rightFrameMargin; }
    int getBottomFrameMargin() const { return bottomFrameMargin; }
    int getTitleMargin() const { return titleMargin; }
    int getSmallTitleMargin() const { return smallTitleMargin; }
    int getEdgeMargin() const { return edgeMargin; }

    static std::vector<mCompTheme*> cthemes;
    static mSuitCase* builtIn;
    static bool lookForAlternate;

    static constexpr int minEntries = 168;
    static constexpr int headerEntry = 168;

private:
    void readHeader();
    void measureMargins();
    int measure(int entry, int (*how)(unsigned char const*, int, int));
    static mSuitCase* defaultArchive();

    mSuitCase* archive;
    bool headerPresent = false;
    std::int32_t header[10] = {};
    bool switches[4] = {};
    int leftFrameMargin = 0, rightFrameMargin = 0, bottomFrameMargin = 0;
    int titleMargin = 0, smallTitleMargin = 0, edgeMargin = 0;
};

} // namespace Qor
