// MHTMLChatCtl.h - the chat view control: a rich edit showing a growing
// page. Appended text becomes HTML, goes in before the end of the body and
// is laid out and drawn from the last line on by its chat view page; links
// that name no archive page and pictures the page cannot find go to the
// application's callbacks. It never opens archive pages: what it shows
// comes from other players.
#pragma once

#include "MHTMLChatView.h"
#include "mEnhEditCtl.h"

namespace Qor::html {

class MHTMLChatCtl : public mEnhEditCtl2 {
public:
    MHTMLChatCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                 mColorSpec textColour, std::uint32_t attrib, mTheme* theme);
    MHTMLChatCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                 mColorSpec textColour, std::uint32_t attrib, mColorSpec colour, mFont* font);

    void setText(char const* t) override;
    void setAttrib(std::uint32_t bits) override;
    // In HTML mode the text goes in as HTML (coloured by font tags); the
    // length of the text given.
    int insertText(char const* t, int pos, int count, mColorSpec const* fg, mColorSpec const* bg, bool notify);
    bool AppendImage(char const* name);
    bool AppendImageToHTML(char const* name);
    // Held appends go in as one piece when updates are enabled again.
    void UpdateHTML(bool enable);
    void EnableHTMLContinue(bool on) { view.EnableHTMLContinue(on); }
    bool ConvertToHTML();
    bool AddHTMLCallback(MHTMLCallback* cb) { return view.AddHTMLCallback(cb); }
    bool RemoveHTMLCallback(MHTMLCallback* cb) { return view.RemoveHTMLCallback(cb); }
    void SetHTMLImage(char const* name, mBitmap* bm);
    // Entry -1 goes to the callbacks, newest first; archive pages never open.
    void OpenHTMLPage(std::string& target, int entry, bool navigate) override;

    bool hasOwnHTMLLayout() const override { return true; }
    void CalculateHTML(int width, mRect<short>& rect, std::vector<int>* lines) override;
    void RenderHTML(mBitmap& target, mRect<short>& rect) override;

    bool handleMouse(mMouseEvent const& e) override;

    MHTMLChatView& chatView() { return view; }

    // A reader at the newest line is kept there as lines come; one who
    // scrolled up stays where he is, and a band at the view's foot says
    // that new lines came below: a click on it (or scrolling down to the
    // end) goes back to them.
    bool followsNewLines();
    bool showsNewLinesSign() const { return newBelow; }
    void goToNewest();
    static constexpr char const* kNewLinesText = "New lines below: click here to read them";
    // The band's height and colours.
    static constexpr int kSignHeight = 20;
    static constexpr std::uint32_t kSignColour = 0xFF1F3F8Fu, kSignTextColour = 0xFFFFFFFFu;
    static constexpr std::uint32_t kScrollBarColour = 0xFF5A5A5Au;

private:
    void init();
    void colourScrollBar();
    // After the page grew: the control's source, lines, links and scroll.
    void pageChanged();
    // Where the reader is, from where he scrolled since the page last changed.
    void noteReader();
    int newestTop() const;
    void drawNewLinesSign(mBitmap& target, mRect<short> const& rect);

    MHTMLChatView view;
    bool following = true;
    bool newBelow = false;
    bool readerKept = false; // a new page keeps the reader's place until it is shown
    int lastNewestTop = 0;
};

} // namespace Qor::html
