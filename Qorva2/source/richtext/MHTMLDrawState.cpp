// The draw state: fonts, attributes, colour stacks, lines and their
// adjustment, indent bands, links and the selection marks.
#include "MHTMLDrawState.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "MHTMLList.h"
#include "MHTMLText.h"
#include "mApp.h"
#include "mEnhEditCtl.h"
#include "mBitmap.h"
#include "mFont.h"
#include "mSuitCase.h"

namespace Qor::html {

namespace {

// Never destroyed: the fonts it keeps would outlive the font engine.
MHTMLFontSource& standardSource()
{
    static MHTMLFontSource* s = new MHTMLFontSource;
    return *s;
}
// Null means the standard source. Only the pointer is kept, so a source set here must outlive its
// use.
MHTMLFontSource* currentSource = nullptr;

// Bitmap font numbers by size index: plain, bold, italic, bold italic.
const int proportionalFonts[7][4] = {{0, 1, 3, 2},     {4, 5, 7, 6},     {8, 9, 11, 10},  {12, 13, 15, 14},
                                     {16, 17, 19, 18}, {20, 21, 23, 22}, {24, 25, 27, 26}};
// There are fewer fixed-width fonts than sizes, so rows repeat: indexes 0 and 1 share one set, and
// 3 to 6 share another.
const int monoFonts[7][4] = {{28, 29, 31, 30}, {28, 29, 31, 30}, {32, 33, 35, 34}, {36, 37, 39, 38},
                             {36, 37, 39, 38}, {36, 37, 39, 38}, {36, 37, 39, 38}};
const int trueTypePoints[7] = {8, 10, 12, 15, 20, 30, 40};

} // namespace

// False without an application object, which leaves the bitmap fonts in use.
bool MHTMLFontSource::trueType()
{
    return mApp::app && mApp::app->getSysSpeed() > 900;
}

MHTMLFontSource::~MHTMLFontSource()
{
    for (keptFont& k : kept)
        if (k.font)
            k.font->release();
}

mFont* MHTMLFontSource::loadFont(bool trueTypeFont, int number, int points)
{
    if (trueTypeFont)
        return mFont2::create(number, static_cast<short>(points), 1000, 1000);
    return mFont::create(number);
}

// Looks a font up by archive name, number and point size, making it on first use. The list holds
// one reference of its own, and the caller gets another that it must release.
template <class Make>
mFont* MHTMLFontSource::keep(std::string const& archive, int number, int points, Make make)
{
    auto it = std::find_if(kept.begin(), kept.end(), [&](keptFont const& k) {
        return k.number == number && k.points == points && k.archive == archive;
    });
    if (it != kept.end()) {
        auto* tt = dynamic_cast<mFont2*>(it->font);
        // A kept TrueType font that is no longer live is dropped and made again below rather than
        // handed out.
        if (tt && !tt->live()) {
            tt->release();
            kept.erase(it);
            it = kept.end();
        }
    }
    if (it == kept.end()) {
        mFont* made = make();
        // A failure is not remembered, so the next request tries again.
        if (!made)
            return nullptr;
        kept.push_back(keptFont{archive, number, points, made});
        it = kept.end() - 1;
    }
    it->font->addRef();
    return it->font;
}

mFont* MHTMLFontSource::font(bool trueTypeFont, int number, int points)
{
    // Bitmap fonts are kept by the application already.
    if (!trueTypeFont)
        return loadFont(false, number, 0);
    // The empty archive name keeps these entries apart from fonts with the same number in a named
    // archive.
    return keep(std::string(), number, points, [&] { return loadFont(true, number, points); });
}

// Bitmap fonts are left to the archive, while TrueType ones go through keep under the archive's
// path. An exception on the way becomes a null font, which SelectFont can handle.
mFont* MHTMLFontSource::archiveFont(mSuitCase& archive, int entry, int points)
{
    try {
        if (!archive.isTrueTypeFont(entry))
            return archive.loadFont(entry, true); // the archive keeps it
        auto load = [&]() -> mFont* { return archive.loadFont(entry, static_cast<short>(points), 1000, 1000); };
        // An archive read from a stream has no name to know it by again.
        std::string const path = archive.getFilePath();
        return path.empty() ? load() : keep(path, entry, points, load);
    } catch (...) {
        return nullptr;
    }
}

void setHTMLFontSource(MHTMLFontSource* source)
{
    currentSource = source;
}
MHTMLFontSource& htmlFontSource()
{
    return currentSource ? *currentSource : standardSource();
}

// ---- construction ------------------------------------------------------------

MHTMLDrawState::MHTMLDrawState(mBitmap* bm) : target(bm)
{
    Init(bm ? bm->getSize().width : 0);
}

MHTMLDrawState::MHTMLDrawState(int w)
{
    Init(w);
}

void MHTMLDrawState::Init(int w)
{
    width = w;
    widthReached = w;
    maxWidth = w;
    // Must be set before SelectFont, because LookupFont chooses between TrueType and bitmap fonts
    // by it.
    trueType = htmlFontSource().trueType();
    SelectFont();
}

MHTMLDrawState::MHTMLDrawState(MHTMLDrawState const& other)
{
    *this = other;
}

// Copies the state field by field, since the font reference and the pointers into the object
// itself need special care. A new field that has to survive a saved state needs a line here too.
MHTMLDrawState& MHTMLDrawState::operator=(MHTMLDrawState const& o)
{
    if (this == &o)
        return *this;
    DropFont();
    maxWidth = o.maxWidth;
    widthReached = o.widthReached;
    widestReached = o.widestReached;
    lineTop = o.lineTop;
    topLine = o.topLine;
    ctlRoots = o.ctlRoots;
    ctlHost.ctl = o.ctlHost.ctl;
    // The embedded host has to refer to this state, not to the one being copied.
    ctlHost.state = this;
    lineEmpty = o.lineEmpty;
    ignoreParagraph = o.ignoreParagraph;
    adjusting = o.adjusting;
    selecting = o.selecting;
    indentCounter = o.indentCounter;
    underline = o.underline;
    strike = o.strike;
    bold = o.bold;
    italic = o.italic;
    mono = o.mono;
    pageArchive = o.pageArchive;
    size = o.size;
    lineAscent = o.lineAscent;
    textHeight = o.textHeight;
    objectHeight = o.objectHeight;
    fontHeight = o.fontHeight;
    fontAscent = o.fontAscent;
    stripText = o.stripText;
    align = o.align;
    valign = o.valign;
    x = o.x;
    y = o.y;
    width = o.width;
    widestX = o.widestX;
    lineStart = o.lineStart;
    lineStartIndex = o.lineStartIndex;
    lineStop = o.lineStop;
    lineStopIndex = o.lineStopIndex;
    selStartNode = o.selStartNode;
    selStartPos = o.selStartPos;
    selEndNode = o.selEndNode;
    selEndPos = o.selEndPos;
    selSwapped = o.selSwapped;
    useEmptyText = o.useEmptyText;
    linkTarget = o.linkTarget;
    linkEntry = o.linkEntry;
    linkActive = o.linkActive;
    selX1 = o.selX1;
    selY1 = o.selY1;
    selX2 = o.selX2;
    selY2 = o.selY2;
    selColour = o.selColour;
    collectSelection = o.collectSelection;
    selectedText = o.selectedText;
    previousLineHeight = o.previousLineHeight;
    trueType = o.trueType;
    // If the source used its own embedded host, the copy must use its own as well, or it would
    // point into an object that may be gone first. The roots pointer below gets the same
    // treatment.
    host = o.host == &o.ctlHost ? &ctlHost : o.host;
    passRect = o.passRect;
    target = nullptr; // a copy draws nowhere until given a target
    font = o.font;
    // Both states will release the font in DropFont, so the copy needs a reference of its own.
    if (font)
        font->addRef();
    leftIndents = o.leftIndents;
    rightIndents = o.rightIndents;
    colours = o.colours;
    backgrounds = o.backgrounds;
    storedImages = o.storedImages;
    roots = o.roots == &o.ctlRoots ? &ctlRoots : o.roots;
    fontArchive = o.fontArchive;
    std::copy(std::begin(o.archiveFonts), std::end(o.archiveFonts), archiveFonts);
    std::copy(std::begin(o.archiveSizes), std::end(o.archiveSizes), archiveSizes);
    fontNumber = o.fontNumber;
    fontPoints = o.fontPoints;
    activeStyles = o.activeStyles;
    return *this;
}

MHTMLDrawState::~MHTMLDrawState()
{
    DropFont();
}

void MHTMLDrawState::DropFont()
{
    if (font)
        font->release();
    font = nullptr;
}

// Prepares the state for a new layout of width w, clearing position, bands, line and selection
// marks, colours and waiting images. The host and the font archive are kept.
void MHTMLDrawState::ResetAll(int w)
{
    x = y = 0;
    width = w;
    widthReached = w;
    lineTop = 0;
    widestX = widestReached = 0;
    lineEmpty = true;
    ignoreParagraph = true;
    adjusting = selecting = false;
    textHeight = objectHeight = lineAscent = previousLineHeight = 0;
    leftIndents.clear();
    rightIndents.clear();
    indentCounter = 0;
    align = alignLeft;
    valign = MHTMLNode::vaBottom;
    mono = underline = strike = false;
    stripText = true;
    useEmptyText = false;
    lineStart = lineStop = nullptr;
    lineStartIndex = lineStopIndex = 0;
    selStartNode = selEndNode = nullptr;
    selStartPos = selEndPos = 0;
    selSwapped = false;
    colours.clear();
    backgrounds.clear();
    storedImages.clear();
    activeStyles.clear();
    linkActive = false;
    target = nullptr;
    size = 2;
    // Comes last because it depends on the size and mono values just set; the target is already
    // null, so no bitmap is given the font.
    SelectFont();
}

// Resets how text looks without touching position, line or indents, so it can be used in the
// middle of a page.
void MHTMLDrawState::ResetText()
{
    bold = italic = mono = underline = strike = false;
    align = alignLeft;
    valign = MHTMLNode::vaBottom;
    colours.clear();
    backgrounds.clear();
    size = 2;
    SelectFont();
}

void MHTMLDrawState::SetTarget(mBitmap* bm)
{
    if (bm == target)
        return;
    target = bm;
    // A null target leaves the width as it was, so measuring can go on without a bitmap.
    if (bm)
        width = widthReached = bm->getSize().width;
    // Run again because SelectFont is also what hands the current font to the new bitmap.
    SelectFont();
}

// ---- the controls' view ----------------------------------------------------------

int MHTMLCtlHost::scrollX() const
{
    return ctl ? ctl->getLeftColumn() : 0;
}
int MHTMLCtlHost::scrollY() const
{
    return state ? state->topLine : 0;
}
bool MHTMLCtlHost::trustsArchiveNames() const
{
    return ctl && ctl->isArchivePage();
}

// Makes the control the state's host through the embedded adapter and gathers its top-level nodes
// for RunAdjustment. Attaching the same control again returns at once.
void MHTMLDrawState::AttachControl(mEnhEditCtl* ctl)
{
    if (host == &ctlHost && ctlHost.ctl == ctl)
        return;
    ctlHost.ctl = ctl;
    ctlHost.state = this;
    host = &ctlHost;
    // Pictures a page names by entry come from the archive it was opened from.
    pageArchive = ctl ? ctl->getPageArchive() : nullptr;
    ctlRoots.clear();
    if (ctl && ctl->getHTML())
        for (Qor::MHTMLNode* n : *ctl->getHTML())
            if (auto* mine = dynamic_cast<MHTMLNode*>(n))
                ctlRoots.push_back(mine);
    roots = &ctlRoots;
}

// Entry point for callers that know only the control and base node types. It attaches the control,
// then runs the ordinary StartNewLine with flags as the index. A null node marks the end of the
// document.
void MHTMLDrawState::StartNewLine(mEnhEditCtl* ctl, Qor::MHTMLNode* node, int flags)
{
    AttachControl(ctl);
    StartNewLine(host, dynamic_cast<MHTMLNode*>(node), flags);
    // After the last line the theme reads the document's height here.
    lineTop = node ? y : y + previousLineHeight;
}

// ---- fonts -------------------------------------------------------------------

mFont* MHTMLDrawState::LookupFont(int sizeIndex, short& points, int* number)
{
    int s = std::clamp(sizeIndex, 0, 6);
    int style = (bold ? 1 : 0) + (italic ? 2 : 0);
    if (fontArchive) {
        points = static_cast<short>(archiveSizes[s]);
        int entry = archiveFonts[style];
        if (number)
            *number = entry;
        return htmlFontSource().archiveFont(*fontArchive, entry, points);
    }
    if (trueType) {
        // Bold adds 1, italic 2 and fixed width 4, so fixed-width bold is 5.
        int n = (mono ? 4 : 0) + (italic ? 2 : 0) + (bold ? 1 : 0);
        points = static_cast<short>(trueTypePoints[s]);
        if (number)
            *number = n;
        return htmlFontSource().font(true, n, points);
    }
    static const int column[4] = {0, 1, 2, 3}; // plain, bold, italic, bold italic
    int col = column[bold && italic ? 3 : (italic ? 2 : (bold ? 1 : 0))];
    // For example, size 2 in bold italic is column 3 of row 2: 10 from the proportional table, 34
    // from the fixed-width one.
    int n = mono ? monoFonts[s][col] : proportionalFonts[s][col];
    points = 0;
    if (number)
        *number = n;
    return htmlFontSource().font(false, n, 0);
}

// Replaces the held font after a change of size, style or source and refreshes the cached metrics.
// The reference from LookupFont is kept as it is, so no addRef is needed. If no font is found,
// height and ascent become 0.
void MHTMLDrawState::SelectFont()
{
    DropFont();
    short pts = 0;
    font = LookupFont(size, pts, &fontNumber);
    fontPoints = pts;
    fontHeight = font ? font->getHeight() : 0;
    fontAscent = font ? font->getAscent() : 0;
    if (target && font)
        target->setFont(font);
}

// Returns the previous size so that a caller can restore it later, as the setters below do for
// their values. Sizes outside 0 to 6 are clamped: 9 becomes 6.
int MHTMLDrawState::SetFont(int s)
{
    int old = size;
    size = std::clamp(s, 0, 6);
    SelectFont();
    return old;
}

bool MHTMLDrawState::SetFontBold(bool b)
{
    bool old = bold;
    bold = b;
    if (old != b)
        SelectFont();
    return old;
}

bool MHTMLDrawState::SetFontItalic(bool b)
{
    bool old = italic;
    italic = b;
    if (old != b)
        SelectFont();
    return old;
}

bool MHTMLDrawState::SetMonoFont(bool b)
{
    bool old = mono;
    mono = b;
    if (old != b)
        SelectFont();
    return old;
}

bool MHTMLDrawState::SetFontUnderline(bool b)
{
    // Underline and strike do not take part in the choice of font, so nothing is selected again.
    return std::exchange(underline, b);
}
bool MHTMLDrawState::SetFontStrike(bool b)
{
    return std::exchange(strike, b);
}
bool MHTMLDrawState::SetStripText(bool b)
{
    return std::exchange(stripText, b);
}
int MHTMLDrawState::SetAlign(int a)
{
    return std::exchange(align, a);
}
bool MHTMLDrawState::SetIgnoreParagraph(bool b)
{
    return std::exchange(ignoreParagraph, b);
}
bool MHTMLDrawState::SetUseEmptyText(bool b)
{
    return std::exchange(useEmptyText, b);
}

// Makes later font lookups use the archive's four faces, or the built-in fonts again if the
// archive is null. The font in hand stays until the next SelectFont.
void MHTMLDrawState::SetFontSuitcase(mSuitCase* archive, int plain, int boldEntry, int italicEntry, int boldItalic,
                                     const int* sizes, int count)
{
    fontArchive = archive;
    archiveFonts[0] = plain;
    archiveFonts[1] = boldEntry;
    archiveFonts[2] = italicEntry;
    archiveFonts[3] = boldItalic;
    static const int defaults[7] = {8, 10, 12, 14, 18, 21, 14};
    std::copy(std::begin(defaults), std::end(defaults), archiveSizes);
    // At most six sizes are taken from the caller. Missing ones keep the defaults, and so does the
    // seventh whatever the count.
    if (sizes)
        for (int i = 0; i < count && i < 6; ++i)
            archiveSizes[i] = sizes[i];
}

void MHTMLDrawState::ReapplyStyles()
{
    // The kind is checked first because the list holds general nodes and the cast below is
    // unchecked.
    for (MHTMLNode* n : activeStyles)
        if (n->kind == MHTMLNode::kTextStyle)
            static_cast<MHTMLTextStyleNode*>(n)->applied = true;
}

bool MHTMLDrawState::GetColor(mColorSpec& c) const
{
    // With an empty stack c is left untouched, so a caller can fill in its default beforehand.
    if (colours.empty())
        return false;
    c = colours.back();
    return true;
}

bool MHTMLDrawState::GetBackgroundColor(mColorSpec& c) const
{
    if (backgrounds.empty())
        return false;
    c = backgrounds.back();
    return true;
}

void MHTMLDrawState::PopColor()
{
    // An extra pop is ignored, so a closing tag without an opening one does no harm.
    if (!colours.empty())
        colours.pop_back();
}

void MHTMLDrawState::PopBackgroundColor()
{
    if (!backgrounds.empty())
        backgrounds.pop_back();
}

// ---- line heights --------------------------------------------------------------

void MHTMLDrawState::DisplayedText()
{
    // The tallest font on the line sets height and ascent together, so both come from the same
    // font. The first text on a line replaces the old values even if it is smaller.
    if (lineEmpty || fontHeight > textHeight) {
        textHeight = fontHeight;
        lineAscent = fontAscent;
    }
    lineEmpty = false;
}

void MHTMLDrawState::SetPictLineHeight(int h, int code)
{
    bool topLike = code == 16 || code == 32 || code == 48 || code == 64 || code == 80 || code == 128;
    // For the codes not listed, a picture between the ascent and the text height gets the descent
    // added. With ascent 12 and text height 16, a height of 14 becomes 14 + 16 - 12 = 18, while 10
    // stays 10.
    if (!topLike && h >= lineAscent && h < textHeight)
        h = h + textHeight - lineAscent;
    // Only ever raises the value, so the tallest picture decides whatever the order.
    if (h > objectHeight)
        objectHeight = h;
}

} // namespace Qor::html
