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

    MHTMLChatView& chatView() { return view; }

private:
    void init();
    // After the page grew: the control's source, lines, links and scroll.
    void pageChanged();

    MHTMLChatView view;
};

} // namespace Qor::html
