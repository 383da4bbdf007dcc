// MHTMLChatView.h - the HTML side of the chat view: a growing page whose
// appended pieces are laid out from the start of the last line on and
// drawn into a cached page bitmap, with hold and release of updates and the
// application's callbacks for images and links the page cannot resolve.
// The chat view control owns one and forwards its text, drawing and
// clicks to it.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "MHTMLDrawState.h"
#include "MHTMLNode.h"
#include "MHTMLPage.h"
#include "mColor.h"

namespace Qor {
class mBitmap;
} // namespace Qor

namespace Qor::html {

// Implemented by the application; both return true when they handled the
// request.
class MHTMLCallback {
public:
    virtual ~MHTMLCallback() = default;
    virtual bool LoadHTMLImage(const char* name, mBitmap*& bitmap, int& width, int& height)
    {
        (void)name;
        (void)bitmap;
        (void)width;
        (void)height;
        return false;
    }
    virtual bool OpenLink(const char* target)
    {
        (void)target;
        return false;
    }
};

class MHTMLChatView : public MHTMLHost {
public:
    MHTMLChatView();
    ~MHTMLChatView() override;
    MHTMLChatView(MHTMLChatView const&) = delete;
    MHTMLChatView& operator=(MHTMLChatView const&) = delete;

    // Control event 1 (text changed) goes here.
    std::function<void(int)> notify;

    // ---- page text ----
    // A new page (parsed as a whole page); the next layout is a full one.
    void setText(const char* source);
    const std::string& source() const { return pageSource; }
    bool isHTML() const { return !nodes.empty(); }
    std::list<MHTMLNode*>& htmlNodes() { return nodes; }

    // Appends text as HTML, coloured when fg differs from the default text
    // colour or bg is given; returns the text's length.
    int insertText(const char* text, mColorSpec const* fg, mColorSpec const* bg, bool notifyChange);
    bool AppendImageToHTML(const char* name);
    void InsertHTML(std::string const& html);
    void UpdateHTML(bool enable);
    void EnableHTMLContinue(bool on);

    // ---- callbacks ----
    bool AddHTMLCallback(MHTMLCallback* cb);
    bool RemoveHTMLCallback(MHTMLCallback* cb);
    // A link click: entry -1 goes to the callbacks, newest first; the chat
    // view never opens archive pages.
    bool OpenLink(std::string const& target, int entry);
    void SetHTMLImage(const char* name, mBitmap* bm);

    // ---- layout and drawing (the theme's entry points) ----
    void CalculateHTML(int width, int areaWidth);
    void RenderHTML(mBitmap& target, mRect<short> const& area);
    // The drawn rows of the page: at most the 1,024 rows around the scroll
    // position (the newest when at the bottom), from document row
    // pageBitmapTop(); a very long page costs the rows shown, not its length.
    mBitmap* pageBitmap() const { return page; }
    int pageBitmapTop() const { return pageTop; }
    int pageHeight() const { return height; }
    int pageWidth() const { return width; }
    std::vector<HTMLLinkRec*> const& links() const { return linkList; }
    // Full layouts and incremental ones done so far, and the lines the last
    // layout started (for tests and measurements).
    int fullLayouts = 0;
    int continuedLayouts = 0;
    int linesStartedLastLayout = 0;

    // Scroll position and the selection (document pixels).
    int leftColumn = 0, topLine = 0;
    MHTMLSelection* selection = nullptr;
    std::string selectedText;
    mColorSpec textColor = 0xFF000000u;
    mColorSpec background = 0xFFFFFFFFu;

    // ---- helpers (also used by the plain-to-page conversion) ----
    static std::size_t FindBody(std::string const& text);
    static void ReplaceLineEndings(std::string& html);
    static bool AddFontColor(std::string& html, mColorSpec const* fg, mColorSpec const* bg, mColorSpec textColour);

    // ---- host ----
    bool isChatView() const override { return true; }
    int scrollX() const override { return 0; }
    int scrollY() const override { return 0; }
    mBitmap* loadImage(const char* name, int& w, int& h) override;
    void saveState(MHTMLDrawState& state) override;
    void selectionRect(mRect<int> const& rect) override;
    bool breaksLongWords() const override { return true; }
    // Text reads at 4.5:1 at least on what it stands on: a line in the
    // page's own colour, or a red too light for it, is shaded until it does.
    mColorSpec inkOn(mColorSpec ink, mColorSpec ground) const override;
    static constexpr double kLeastContrast = 4.5;

private:
    MHTMLNode* FindBodyNode();
    void ContinueHTMLCalculate(std::list<MHTMLNode*> const& added);
    void RebuildLinks();
    void MakePage(int top);
    void FullRelayout();

    std::string pageSource;
    std::list<MHTMLNode*> nodes;
    std::vector<MHTMLNode*> roots;
    std::vector<HTMLLinkRec*> linkList;
    std::list<MHTMLCallback*> callbacks;
    std::unique_ptr<MHTMLDrawState> continueState;
    bool updatesEnabled = true;
    bool htmlPending = false;
    bool notifyPending = false;
    std::string queuedHTML;
    std::vector<mRect<int>> highlights;
    std::vector<std::pair<int, MHTMLNode*>> lineTable;
    int lastLineHeight = 0;
    mBitmap* page = nullptr;
    int pageTop = 0; // the document row of the page bitmap's first row
    int width = 0, height = 0;
    int layoutWidth = 0, layoutArea = 0;
    bool haveLayout = false;
};

} // namespace Qor::html
