// MHTMLDrawState.h - the cursor of one HTML layout or drawing pass: font
// and text attributes, colour stacks, alignment, indents, the line being
// built, the active link, the selection and the floating images waiting
// for the next line start.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include "MHTMLNode.h"
#include "mColor.h"

namespace Qor {
class mEnhEditCtl;
class mBitmap;
class mFont;
class mSuitCase;
} // namespace Qor

namespace Qor::html {

class MHTMLImgNode;

// Where the pass gets its fonts. The standard source asks the application
// (system speed, standard fonts); tests put in their own.
class MHTMLFontSource {
public:
    MHTMLFontSource() = default;
    MHTMLFontSource(MHTMLFontSource const&) = delete;
    MHTMLFontSource& operator=(MHTMLFontSource const&) = delete;
    virtual ~MHTMLFontSource();
    // True when TrueType fonts are to be used.
    virtual bool trueType();
    // TrueType font `number` at `points`, or bitmap font `number`
    // (points 0); one reference for the caller, or null. Every style reset
    // asks again, so each TrueType font is loaded once and kept (loaded
    // again only after the font engine was reset under it).
    virtual mFont* font(bool trueTypeFont, int number, int points);
    // An archive font entry at `points`; one reference, or null. TrueType
    // entries of an archive opened from a file are kept like the standard
    // ones, by the file's path, the entry and the size.
    virtual mFont* archiveFont(mSuitCase& archive, int entry, int points);

protected:
    // Makes a font: one reference for the caller, or null.
    virtual mFont* loadFont(bool trueTypeFont, int number, int points);

private:
    struct keptFont {
        std::string archive; // the archive's path; empty for a standard font
        int number, points;
        mFont* font;
    };
    // The kept font, or one made by `make` and kept; one reference more.
    template <class Make>
    mFont* keep(std::string const& archive, int number, int points, Make make);
    std::vector<keptFont> kept;
};
// The source in use (null puts back the standard one).
void setHTMLFontSource(MHTMLFontSource* source);
MHTMLFontSource& htmlFontSource();

struct MHTMLIndentRec {
    std::uint32_t id;
    int amount; // total indent from the edge
    int top;
    int bottom; // exclusive
};

// The host of a pass a control's theme runs: scroll offsets from the
// control and the state.
class MHTMLCtlHost : public MHTMLHost {
public:
    int scrollX() const override;
    int scrollY() const override;
    // Only a page the control opened from an archive may name archives.
    bool trustsArchiveNames() const override;
    mEnhEditCtl* ctl = nullptr;
    Qor::MHTMLDrawState const* state = nullptr;
};

// The draw state the controls see (mHTMLHook.h) is this class's base; its
// fields are kept in step: maxWidth, widthReached (the layout width),
// lineTop (after the last line: the document's height) and topLine.
class MHTMLDrawState : public Qor::MHTMLDrawState {
public:
    enum : int { alignLeft = 1, alignCentre = 2, alignRight = 4 };
    static constexpr std::uint32_t rightIndentBit = 0x80000000u;
    static constexpr int kMaxCoord = 32767;

    explicit MHTMLDrawState(mBitmap* target);
    explicit MHTMLDrawState(int width);
    MHTMLDrawState(MHTMLDrawState const& other);
    MHTMLDrawState& operator=(MHTMLDrawState const& other);
    ~MHTMLDrawState() override;

    // ---- the controls' view ----
    void StartNewLine(mEnhEditCtl* ctl, Qor::MHTMLNode* node, int flags) override;
    int GetLineHeight() override { return LineHeight(); }
    void GetSelectedText(std::string& out) override { out = selectedText; }
    // Points the pass at the control (its scroll offsets and node list).
    void AttachControl(mEnhEditCtl* ctl);

    void ResetAll(int width) override;
    void ResetText();
    void SetTarget(mBitmap* bm);

    // ---- fonts and attributes ----
    int SetFont(int size);
    bool SetFontBold(bool b);
    bool SetFontItalic(bool b);
    bool SetMonoFont(bool b);
    bool SetFontUnderline(bool b);
    bool SetFontStrike(bool b);
    bool SetStripText(bool b);
    int SetAlign(int a);
    bool SetIgnoreParagraph(bool b);
    bool SetUseEmptyText(bool b);
    bool ShouldUseEmptyText() const { return useEmptyText; }
    // The font for the size index with the current attributes; points is
    // the TrueType point size (0 for bitmap fonts). One reference.
    mFont* LookupFont(int sizeIndex, short& points, int* number = nullptr);
    void SetFontSuitcase(mSuitCase* archive, int plain, int boldEntry, int italicEntry, int boldItalic,
                         const int* sizes, int count);
    mFont* GetFont() const { return font; }

    bool GetColor(mColorSpec& c) const;
    bool GetBackgroundColor(mColorSpec& c) const;
    void PushColor(mColorSpec c) { colours.push_back(c); }
    void PushBackgroundColor(mColorSpec c) { backgrounds.push_back(c); }
    void PopColor();
    void PopBackgroundColor();

    // ---- lines ----
    int LineHeight() const { return textHeight > objectHeight ? textHeight : objectHeight; }
    void DisplayedText();
    void SetPictLineHeight(int h, int valignCode);
    void StartNewLine(MHTMLHost* host, MHTMLNode* node, int index);
    void GetAlignment(int& dx, int& dy);
    int AlignmentDX(int bottom) const;
    void AlignNode(MHTMLNode* node, int blockWidth, int top);
    void ShouldStartAdjusting(MHTMLNode* node, int index);
    bool ShouldStopAdjusting(MHTMLNode* node, int index);
    // The top-level trees of the pass, so that a line adjustment can run on
    // into the trees after the one it starts in.
    void SetRoots(std::vector<MHTMLNode*> const* r) { roots = r; }

    // ---- indents ----
    std::uint32_t AddIndent(int amount, int top, int bottom, bool left);
    std::uint32_t AddEdge(int position, int top, int bottom, bool left);
    bool RemoveIndent(std::uint32_t indentId);
    void RemoveAllIndents(std::int64_t fromId);
    int GetIndent(bool left, int atY) const;
    int DetermineWidth() const { return width > widestX ? width : widestX; }
    int GetRightEdge(int atY) const { return DetermineWidth() - GetIndent(false, atY); }
    int GetCurrentWidth(bool whole) const;
    int GetNextLineWidth() const;
    void ResetX();
    bool IsStartOfLine() const { return x == GetIndent(true, y); }

    // ---- links ----
    void SetLink(const char* linkTarget, int entry);
    HTMLLinkRec* GetLink(int lx, int ly, int w, int h) const;

    // ---- selection ----
    void SetSelection(int x1, int y1, int x2, int y2, mColorSpec const& colour) override;
    void GetSelection(int& x1, int& y1, int& x2, int& y2) const;
    void StartSelection(MHTMLNode* node, int pos);
    void EndSelection(MHTMLNode* node, int pos, bool force);
    bool ShouldStartSelecting(MHTMLNode* node, int& pos);
    bool ShouldStopSelecting(MHTMLNode* node, int& pos);
    bool HighlightText(MHTMLNode* node, MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, bool first);
    void AddSelectedText(const char* text, std::size_t n);

    // ---- images ----
    mBitmap* LoadHTMLImage(MHTMLHost* host, const char* imgName, int& w, int& h);
    void StoreImage(MHTMLImgNode* img) { storedImages.push_back(img); }
    void PlaceStoredImages();

    static int Clamp(int v) { return v < -kMaxCoord ? -kMaxCoord : (v > kMaxCoord ? kMaxCoord : v); }

    bool lineEmpty = true;
    bool ignoreParagraph = true;
    bool adjusting = false;
    bool selecting = false;
    std::uint32_t indentCounter = 0;
    bool underline = false, strike = false, bold = false, italic = false, mono = false;
    mSuitCase* pageArchive = nullptr;
    int size = 2;
    int lineAscent = 0;
    int textHeight = 0, objectHeight = 0;
    int fontHeight = 0, fontAscent = 0;
    bool stripText = true;
    int align = alignLeft;
    int valign = MHTMLNode::vaBottom;
    int x = 0, y = 0;
    int width = 0;
    int widestX = 0;
    MHTMLNode* lineStart = nullptr;
    int lineStartIndex = 0;
    MHTMLNode* lineStop = nullptr;
    int lineStopIndex = 0;
    MHTMLNode* selStartNode = nullptr;
    int selStartPos = 0;
    MHTMLNode* selEndNode = nullptr;
    int selEndPos = 0;
    bool selSwapped = false;
    bool useEmptyText = false;
    std::string linkTarget;
    int linkEntry = -1;
    bool linkActive = false;
    int selX1 = 0, selY1 = 0, selX2 = 0, selY2 = 0;
    mColorSpec selColour = 0x7F0000FFu;
    bool collectSelection = false;
    std::string selectedText;
    int previousLineHeight = 0;
    bool trueType = false;
    int fontNumber = 0; // of the current font
    int fontPoints = 0; // TrueType points (0: bitmap font)
    // Style nodes applied at this point, oldest first: a copied state marks
    // them applied again before it resumes a layout.
    std::vector<MHTMLNode*> activeStyles;
    void ReapplyStyles();
    MHTMLHost* host = nullptr; // of the pass (images placed at a line start)
    // The line being adjusted: its top and bottom, and whether a whole
    // block is being moved sideways (pieces keep their lines).
    int adjustTop = 0, adjustBottom = 0, adjustHeight = 0;
    bool blockAlign = false;
    mRect<short> passRect;

private:
    void Init(int w);
    void SelectFont();
    void DropFont();
    // The adjustment walk from the line's first piece on, in document order.
    void RunAdjustment(int dx, int dy);
    std::list<MHTMLIndentRec>& side(bool left) { return left ? leftIndents : rightIndents; }

    mBitmap* target = nullptr;
    mFont* font = nullptr;
    std::list<MHTMLIndentRec> leftIndents, rightIndents; // newest first
    std::vector<mColorSpec> colours, backgrounds;
    std::deque<MHTMLImgNode*> storedImages;
    std::vector<MHTMLNode*> const* roots = nullptr;
    std::vector<MHTMLNode*> ctlRoots;
    MHTMLCtlHost ctlHost;
    std::size_t rootHint = 0;
    mSuitCase* fontArchive = nullptr;
    int archiveFonts[4] = {0, 0, 0, 0};
    int archiveSizes[7] = {8, 10, 12, 14, 18, 21, 14};
};

} // namespace Qor::html
