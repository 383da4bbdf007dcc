// The standard theme's edit family: the edit field, the display-only text,
// the rich edit and the HTML views (kinds 6, 10, 16, 21).
//
// The standard theme derives from this class and hands those kinds to
// layoutEdit and renderEdit; the composite theme reuses the text layout
// and text drawing. HTML text goes to the rich-text area's engine
// (mHTMLHook.h); without one, or when it cannot parse the text, the text is
// laid out and drawn as plain lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mEnhEditCtl.h"
#include "mTheme.h"

namespace Qor {

class mStdEditTheme : public mTheme {
public:
    void layoutEdit(mEnhEditCtl* ctl);
    void layoutTextDispText(mEnhEditCtl* ctl, mSize<short>& area);
    void layoutTextCalculateHTML(mEnhEditCtl* ctl, mRect<short>& rect, std::vector<int>* lines);
    void renderEdit(mEnhEditCtl* ctl, mBitmap& target, mPoint<short> const& origin, mRect<short> const& clip);
    void renderTDisplayText(mEnhEditCtl* ctl, mBitmap& target, mRect<short>& rect);
    void renderTDisplayHTMLText(mEnhEditCtl* ctl, mBitmap& target, mRect<short>& rect);
    virtual bool isHTML(mCtl* ctl, std::string& text);

    // Whether a control is of the edit family this class draws.
    static bool isEditKind(mCtl* ctl);
    // Read-only and multi-line: no bevelled field frame.
    static bool isDisplayText(mEnhEditCtl* ctl);
    static int compareChars(char a, char b);
    static mBitmap::TJustify GetJustification(std::uint32_t attrib);
    static void CheckForPassword(mEnhEditCtl* ctl, std::uint32_t attributes, std::string& text);
    static void JustifySingleLine(mBitmap::TJustify justify, std::string& text, mFont* font, mRect<short>& rect);
    static void AdjustFirstColumn(int offset, int& startColumn, int& endColumn, std::string& text);

protected:
    // One line of the text at rect, with the selection's look where it falls.
    struct linePaint {
        mEnhEditCtl* ctl;
        mBitmap& target;
        mFont* font;
        std::uint32_t attrib;
        mBitmap::TJustify justify;
    };
    void RenderTextLine(linePaint& lp, std::string text, int position, bool selected, mRect<short>& rect);
    void RenderPreSelectedText(linePaint& lp, int startColumn, std::string& text, int& position, mRect<short>& rect);
    void RenderSelectedText(linePaint& lp, int startLine, int startColumn, int line, int endColumn, std::string& text,
                            int& position, mRect<short>& rect);
    void RenderCarat(mRect<short> const& rect, mFont* font, mEnhEditCtl* ctl, mBitmap::TJustify justify);

private:
    void drawLine(linePaint& lp, int line, int y, mRect<short> const& rect);
};

} // namespace Qor
