// The rich edit control: the framework's one text-editing control.
//
// It owns the text, a text limit, the table of line starts, runs of colour
// over the text and a selection of two points, one of which is the caret.
// Single-line entry fields, the display-only text control and the HTML-capable
// views derive from it. Its theme lays the frame out and draws the text by
// asking for lines, colours and the selection; with an HTML node list
// installed the same object shows a laid-out page (see mHTMLHook.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mApp.h"
#include "mCtl.h"
#include "mEvent.h"
#include "mHTMLHook.h"
#include "mTimer.h"

namespace Qor {

class mEnhEditCtl;
class MFindDlg;
class mPopup;
class mScrollBar;
class mSuitCase;

// One entry of a control's page history; the control owns the chain.
struct MHTMLPages {
    std::string target; // as opened, without its search part
    int entry = 0;
    int savedTopLine = 0; // where the page was scrolled when it was left
    MHTMLPages* earlier = nullptr;
    MHTMLPages* later = nullptr;
};

// One run of colour over the text.
struct MTextColor {
    mColorSpec fg{0u};
    mColorSpec bg{0u}; // alpha 0 = no background
    int start = 0;
    int length = 0;
    MTextColor* prev = nullptr;
    MTextColor* next = nullptr;
};

// The blinking caret: a 500 ms system timer and a layer inside its control
// that the theme places at the insertion point.
class MCarat : public mTimer, public mLayer {
public:
    explicit MCarat(mEnhEditCtl* ctl);
    ~MCarat() override;
    void timerPopped(std::uint32_t now) override;
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;
    void internalSaferDelete() override { cancel(); }

private:
    mEnhEditCtl* ctl;
};

// Scrolls a drag-selection on while the pointer is outside the text.
class MTextScrollTimer : public mTimer {
public:
    explicit MTextScrollTimer(mEnhEditCtl* ctl);
    void timerPopped(std::uint32_t now) override;

private:
    mEnhEditCtl* ctl;
};

class mEnhEditCtl : public mCtl, public mCycleKiller {
public:
    // Rich-edit attribute bits.
    enum : std::uint32_t {
        eaRight = 0x1,
        eaCentre = 0x2,
        eaPassword = 0x4,
        eaUpper = 0x8,
        eaDigits = 0x10,
        eaReadOnly = 0x20,
        eaMultiLine = 0x40,
        eaNoScrollBars = 0x80
    };
    // Control events sent to the parent.
    enum : int {
        evChanged = 1,
        evKeyHandled = 2,
        evFocusGained = 3,
        evFocusLost = 4,
        evPageOpened = 5,
        evScrollRanges = 6,
        evRefused = 7
    };
    // Why the last typed character was refused (event 7): the text was at
    // its limit, or the field holds no such character.
    enum refusal : int { rfNone = 0, rfFull = 1, rfCharacter = 2 };

    mEnhEditCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                mColorSpec textColour, std::uint32_t attrib, mTheme* theme);
    mEnhEditCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                mColorSpec textColour, std::uint32_t attrib, mColorSpec colour, mFont* font);
    mEnhEditCtl(ctlType kind, std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r,
                char const* text, mColorSpec textColour, std::uint32_t attrib, mTheme* theme);
    mEnhEditCtl(ctlType kind, std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r,
                char const* text, mColorSpec textColour, std::uint32_t attrib, mColorSpec colour, mFont* font);
    ~mEnhEditCtl() override;

    // --- overrides --------------------------------------------------------------------
    bool handleCtlEvent(mLayer* ctl, int code) override;
    bool handleMouse(mMouseEvent const& e) override;
    bool handleKbd(mKbdEvent const& e) override;
    void setText(char const* t) override;
    void setAttrib(std::uint32_t bits) override;
    void internalSetFocus(bool focus) override;
    void onIdle() override;
    virtual std::uint32_t getTrueAttrib() { return attrib; }

    // --- text ------------------------------------------------------------------------
    void setTextLimit(int limit);
    int getTextLimit() const { return textLimit; }
    // The last refusal of a typed character, and the character (ISO 8859-1).
    refusal lastRefusal() const { return refused; }
    char refusedCharacter() const { return refusedChar; }
    // The refused character as a message names it: in quotes, or in words
    // for one without an ISO 8859-1 byte (kNoLatin1Char), which has no
    // picture of its own to show.
    std::string refusedCharacterText() const;
    // Replaces count characters at pos (-1 appends); the characters inserted.
    int insertText(char const* t, int pos, int count, mColorSpec const* fg, mColorSpec const* bg, bool notify);
    void removeText(int pos, int count);

    // --- lines -----------------------------------------------------------------------
    void CalculateLines();
    // Adopts the table.
    void internalSetLines(std::vector<int>* lines, int width, int visible);
    int internalGetNumLines() const;
    int internalGetWidth() const;
    int GetLineLength(int line) const;
    std::vector<int> const* getLines() const { return lineStarts; }

    // --- colour runs -----------------------------------------------------------------
    void GetColor(int offset, mColorSpec** fg, mColorSpec** bg);
    int GetNextColorPosition(int offset) const;
    void ReplaceColors(mColorSpec const* fg, mColorSpec const* bg, int pos, int removed, int inserted);
    void ClearColors();
    MTextColor const* getColorRuns() const { return colorRuns; }

    // --- selection -------------------------------------------------------------------
    void setSelect(int start, int length);
    void getSelect(int& start, int& length);
    void getSelect(int& startColumn, int& startLine, int& endColumn, int& endLine);
    static bool SwapSelection(int& column1, int& line1, int& column2, int& line2);
    bool DrawSelection() const;
    bool isCaretAtEnd() const { return caretAtEnd; }

    // --- attributes ------------------------------------------------------------------
    static std::uint32_t ConvertEditAttributes(std::uint32_t editBits);
    static std::uint32_t ConvertTextAttributes(std::uint32_t bits) { return bits | 0x60; }

    // --- HTML ------------------------------------------------------------------------
    void SetHTML(MHTMLNodeList* nodes);
    MHTMLNodeList* getHTML() const { return htmlNodes; }
    bool isHTMLMode() const { return htmlNodes != nullptr; }
    void internalSetLinks(std::vector<HTMLLinkRec*>* l);
    void SetSelectedHTMLText(std::string& t);
    std::string const* getSelectedHTMLText() const { return selectedHTMLText; }
    bool wantsSelectionCollected() const { return collectSelection; }

    // --- mouse, caret and scrolling -------------------------------------------------
    void GetSelectPosition(mMouseEvent const& e, int& column, int& line);
    void GetClientMouse(mPoint<short>& p, mRect<short>& area);
    bool IsOffControl(mMouseEvent const& e);
    bool mouseScroll(mMouseEvent const& e);
    void ScrollUp();
    void ScrollDown();
    void ScrollLeft();
    void ScrollRight();
    bool SetFirstRow(int row);
    void keepOffsetVisible(int offset);
    void keepFindDialogClear();
    void keepColumnVisible(int column);
    void internalSetSBar();
    void SetupVScroll();
    void SetupHScroll();
    bool EnableScrollCallback(bool on);

    // --- keyboard editing and the clipboard -------------------------------------------
    bool HandleBack(mKbdEvent const& e);
    bool HandleDelete(mKbdEvent const& e);
    bool HandleLeft(mKbdEvent const& e);
    bool HandleRight(mKbdEvent const& e);
    bool HandleUp(mKbdEvent const& e);
    bool HandleDown(mKbdEvent const& e);
    bool HandleHome(mKbdEvent const& e);
    bool HandleEnd(mKbdEvent const& e);
    bool HandleChar(mKbdEvent const& e);
    bool WordLeft(bool extend);
    bool WordRight(bool extend);
    bool StartOfText(bool extend);
    bool EndOfText(bool extend);
    bool HandleCopy(bool cut);
    bool HandlePaste();
    bool AllowPaste();

    // --- find ------------------------------------------------------------------------
    // Search from the selection; acrossPages (the find dialog's searches) goes
    // on through the archive's other pages when the page has no more.
    bool FindNext(std::string const& wanted, bool acrossPages);
    bool FindPrev(std::string const& wanted, bool acrossPages);
    // Case-insensitive; -1 when none or the pattern is empty or longer.
    static int FindString(char const* in, char const* pattern);
    // The largest index e <= pos of the last character of an occurrence.
    static int FindStringReverse(char const* in, int pos, char const* pattern);
    virtual bool HandleFind();
    bool AllowFind() const;
    void FindDone();
    void FindClosed();
    MFindDlg* getFindDialog() const { return findDialog; }
    bool isPageSearchPending() const { return idleFindPending; }

    // --- pages, history and links ------------------------------------------------------
    // Opens "file", "file?search" or "file#anchor" (an empty file keeps the
    // archive) at the entry; target loses its search part. Entry -1 is no
    // archive page: only a web address safe to hand to the system is opened.
    virtual void OpenHTMLPage(std::string& target, int entry, bool navigate);
    void GoBack();
    void GoForward();
    bool CanGoBack() const { return currentPage && currentPage->earlier; }
    bool CanGoForward() const { return currentPage && currentPage->later; }
    MHTMLPages const* getCurrentPage() const { return currentPage; }
    bool GetPageText(std::string& text, int entry);
    bool GetNextPageText(std::string& text, int& entry);
    bool GetPrevPageText(std::string& text, int& entry);
    void FindHTMLID(std::string const& name);
    // The link under a display point, or null.
    HTMLLinkRec* IsOverLink(mPoint<short> p);
    // A click on a link: page links (archive names from the page only when
    // plain names and the page came from an archive) or web addresses.
    virtual void FollowLink(HTMLLinkRec const& link);
    mSuitCase* getPageArchive() const { return pageArchive; }
    int getCurrentEntry() const { return currentEntry; }
    bool isArchivePage() const { return textFromArchive; }
    void DisposeHTML();
    void DisposeHTMLText();
    std::vector<HTMLLinkRec*> const* getLinks() const { return links; }

    // --- what the theme reads and sets ------------------------------------------------
    mColorSpec getTextColor() const { return textColor; }
    int getTopLine() const { return topLine; }
    int getVisibleLines() const { return visibleLines; }
    int getLeftColumn() const { return leftColumn; }
    int getWrapWidth() const { return wrapWidth; }
    MCarat* getCaret() const { return caret; }
    bool isFocused() const { return (attrib & caFocused) != 0; }
    void setCaretShown(bool s) { caretShown = s; }
    mScrollBar* getVScrollBar() const { return vScrollBar; }
    mScrollBar* getHScrollBar() const { return hScrollBar; }
    mPopup* getContextMenu() const { return contextMenu; }
    // Called by the menu when it goes first.
    void forgetContextMenu();
    bool isDragging() const { return dragging; }
    // The font the text is measured with.
    mFont* textFont() const;

protected:
    void init(std::uint32_t attrib);
    // The characters of a line from a column on ('*' under the password bit).
    std::string lineText(int line, int fromColumn);
    int offsetOf(int column, int line) const;
    int textLength() const { return static_cast<int>(text.size()); }
    bool canEdit() const;
    void sendEvent(int code) { handleCtlEvent(this, code); }
    void refresh();
    // A typed character the field does not take: a beep, and event 7 so
    // that the owner can say why.
    void refuse(refusal why, char c);
    // Caret moves of the keyboard (plain text).
    void placeCaret(int offset);
    void setPoints(int c1, int l1, int c2, int l2);
    void caretPoint(int& column, int& line);
    void pointOf(int offset, int& column, int& line) const;
    int lineOfOffset(int offset) const;
    bool verticalMove(int dir, bool extend);
    void moveCaretPoint(int column, int line);
    void anchorPoint(int& column, int& line);
    bool contextCommand(int item);
    void makeContextMenu();
    void dropContextMenu();
    void openContextMenu(mPoint<short> at);
    void cancelScrollTimer();
    // A bar of the control's own on a strip of its frame area.
    mScrollBar* makeBar(std::uint32_t barId, bool horizontal, std::int32_t step, std::int32_t page, std::int32_t value,
                        std::int32_t max);

    MCarat* caret = nullptr;
    bool caretAtEnd = false;
    bool caretShown = false;
    MTextScrollTimer* scrollTimer = nullptr;
    int selStartColumn = 0, selStartLine = 0, selEndColumn = 0, selEndLine = 0;
    MHTMLNodeList* htmlNodes = nullptr;
    mScrollBar* vScrollBar = nullptr;
    mScrollBar* hScrollBar = nullptr;
    mColorSpec textColor;
    int textLimit = 0;
    refusal refused = rfNone;
    char refusedChar = 0;
    int topLine = 0;
    int visibleLines = 0;
    int leftColumn = 0;
    int wrapWidth = 0;
    std::vector<int>* lineStarts = nullptr;
    std::vector<HTMLLinkRec*>* links = nullptr;
    bool collectSelection = false;
    std::string* selectedHTMLText = nullptr;
    MTextColor* colorRuns = nullptr;
    mPopup* contextMenu = nullptr;
    bool selectionNeedsFocus = true;
    bool dragging = false;
    bool recordHistory = true;
    bool scrollCallback = false;
    int currentEntry = 0;
    mSuitCase* pageArchive = nullptr;
    MHTMLPages* currentPage = nullptr;
    MFindDlg* findDialog = nullptr;
    bool idleFindForward = false;
    bool idleFindPending = false;
    int idleFindEntry = 0;
    std::string findText;
    // Set while OpenHTMLPage gives the control its text: links of such a
    // page may name archives.
    bool openingPage = false;
    bool textFromArchive = false;

    // Selects the found range and shows it (shared by plain and page find).
    bool findFromSelection(std::string const& wanted, bool acrossPages, bool backward);
    bool findInText(std::string const& wanted, bool backward);
    bool findInPage(std::string const& wanted, bool backward);
    void startPageSearch(std::string const& wanted, bool forward);
    void stopPageSearch();
    void deleteHistory();
    void showHistoryPage(MHTMLPages* page);

    friend class MCarat;
    friend class MTextScrollTimer;
};

// The display-only text control: multi-line and read-only, selectable and
// copyable; HTML text shows as a page.
class mTextCtl : public mEnhEditCtl {
public:
    mTextCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
             mColorSpec textColour, std::uint32_t attrib, mTheme* theme);
    mTextCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
             mColorSpec textColour, std::uint32_t attrib, mColorSpec colour, mFont* font);

private:
    void finish(std::uint32_t attrib);
};

// The rich edit with HTML support that dialog definitions build for their
// edit, text and rich edit records (kind 16). The chat view's own layout and
// drawing override the two HTML hooks.
class mEnhEditCtl2 : public mEnhEditCtl {
public:
    mEnhEditCtl2(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                 mColorSpec textColour, std::uint32_t attrib, mColorSpec colour, mFont* font);
    mEnhEditCtl2(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                 mColorSpec textColour, std::uint32_t attrib, mTheme* theme);

    // True in a view that lays out and draws its HTML itself (the chat view);
    // others take the theme's node-by-node layout.
    virtual bool hasOwnHTMLLayout() const { return false; }
    virtual void CalculateHTML(int width, mRect<short>& rect, std::vector<int>* lines);
    virtual void RenderHTML(mBitmap& target, mRect<short>& rect);
};

} // namespace Qor
