// Text sprites and drawText.
#include "textSprite.h"

#include <mAlphaMap.h>
#include <mApp.h>
#include <mError.h>

#include <cstring>
#include <memory>
#include <vector>

#include "numSprite.h"
#include "reelSeam.h"
#include "sessionFlags.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

// The all-ones value means "no colour" and must pass through unmapped, because renderText compares
// the stored fill colour with it.
uint32_t recordColour(uint32_t c)
{
    return c == 0xFFFFFFFFu ? c : layoutColour(c);
}

// The letter and size a text places itself for: the reload's while one runs.
void placementArt(SlotsSession const& session, char& art, int& rez)
{
    if (session.hasFlag(sfArtReload)) {
        art = session.parts.reloadArt;
        rez = session.parts.reloadRez;
    } else {
        art = char(currentArtWord());
        rez = 2;
    }
}

// The shown canvas when it is large enough (another reference), else a new
// one of the area's size with an alpha plane.
Qor::mBitmap* reuseOrMake(Qor::mBitmap* shown, Qor::mRect<short> const& area)
{
    // Both dimensions must fit. A canvas of 100 x 20 is kept for a text of 40 x 20, while one of
    // 120 x 20 gets a new canvas. Either way the caller owns one reference and has to release it.
    if (shown && shown->getSize().width >= area.width && shown->getSize().height >= area.height) {
        shown->addRef();
        return shown;
    }
    auto* alpha = new Qor::mAlphaMap(area.size(), nullptr);
    Qor::mBitmap* canvas = Qor::mBitmap::create(area.size(), Qor::mBitmap::pf16Bit, nullptr, nullptr, alpha);
    alpha->release();
    return canvas;
}

// The whole canvas is cleared, not only the text rows: a reused larger
// canvas would otherwise keep an older text's pixels around the box.
void clearCanvas(Qor::mBitmap& canvas, Qor::mRect<short> const& box, bool noFill)
{
    Qor::mSize<short> cs = canvas.getSize();
    auto* pixels = static_cast<unsigned char*>(canvas.lockData());
    unsigned char* plane = canvas.getAlphaData();
    // Pixel rows are stepped by the stride and take two bytes per pixel, while alpha rows are
    // stepped by the width and take one. Rows of the text box start opaque unless there is no
    // fill, and all other rows start transparent.
    for (int y = 0; y < cs.height; ++y) {
        bool textRow = y >= box.y && y < box.y + box.height;
        std::memset(pixels + size_t(y) * canvas.getStride(), 0, size_t(cs.width) * 2);
        if (plane)
            std::memset(plane + size_t(y) * size_t(cs.width), textRow && !noFill ? 255 : 0, size_t(cs.width));
    }
    canvas.unlockData();
}

} // namespace

CTextSprite::CTextSprite(SlotsSession& session, tag_SLOTS_TEXTSPRITEINFO const& info)
    : CSlotSprite(session, nullptr, info.sprite)
{
    // A null or empty format falls back to plain "%s".
    m_format = info.format && *info.format ? info.format : "%s";
    m_align = info.options;
    // The layout holds three box widths followed by three font ids, one of each per art index.
    for (int i = 0; i < 3; ++i) {
        m_boxWidth[i] = info.layout[i];
        m_fontId[i] = info.layout[3 + i];
    }
    // Tested on the record's raw colour, before any mapping.
    m_noFill = info.colors[0] == 0xFFFFFFFFu;
    m_pFont = Qor::mFont::create(GetFontId(0));
    m_fillColour = recordColour(info.colors[0]);
    m_textColour = recordColour(info.colors[1]);
    m_textBgColour = recordColour(info.colors[2]);
    // Inside the constructor this call runs CTextSprite::setPosition, which reads the box widths
    // and the alignment, so both must be set by now.
    setPosition(GetOrigin(char(currentArtWord()), 2).qor());
}

CTextSprite::~CTextSprite()
{
    delete m_pBackground;
    if (m_pFont)
        m_pFont->release();
}

// The letter is resolved first and then turned into an index, which has to fall within the three
// entries filled by the constructor.
int CTextSprite::GetFontId(char art) const
{
    return m_fontId[artIndex(resolveArt(art))];
}
int CTextSprite::GetWidth(char art) const
{
    return m_boxWidth[artIndex(resolveArt(art))];
}

void CTextSprite::setText(char const* text)
{
    if (!text || !*text) {
        m_text.clear();
        if (m_pBackground)
            m_pBackground->setVisible(false);
    } else {
        // Compares addresses, not contents: a caller may pass this sprite's own text back, and
        // then there is nothing to assign. The text is drawn again in either case.
        if (text != m_text.c_str())
            m_text = text;
        if (m_pBackground)
            m_pBackground->setVisible(true);
    }
    render();
}

void CTextSprite::setFont(Qor::mFont* font)
{
    // The sprite holds one reference of its own. Giving it the font it already has must skip the
    // release, which could free the font before the addRef. A null font is allowed and shows
    // nothing.
    if (font != m_pFont) {
        if (m_pFont)
            m_pFont->release();
        m_pFont = font;
        if (m_pFont)
            m_pFont->addRef();
    }
    render();
}

void CTextSprite::setRotation(double angle, Qor::mSprite::transformType type)
{
    // Angle and type are remembered because renderText turns the sprite back to 0 for each new
    // picture and then restores them.
    m_angle = angle;
    m_transform = type;
    Qor::mSprite::setRotation(angle, type);
}

// Uses up the caller's reference to the bitmap. The background sits one priority below the text
// and stays hidden until the next setText with a non-empty text.
void CTextSprite::setBgBmp(Qor::mBitmap* b)
{
    delete m_pBackground;
    m_pBackground = new Qor::mSprite(0, b, nullptr);
    m_pBackground->setPriority(short(getPriority() - 1));
    if (Qor::mDisplay* d = clientDisplay())
        m_pBackground->setParent(d);
    m_pBackground->setVisible(false);
    if (b)
        b->release();
}

void CTextSprite::render()
{
    // Hiding draws an empty text but keeps m_text, so showing again needs no new setText.
    renderText(m_hiddenText ? std::string() : m_text);
}

void CTextSprite::renderText(std::string const& text)
{
    if (text.empty() || !m_pFont) {
        // Nothing to draw: the canvas stays attached with an empty part shown, ready for reuse by
        // a later text. The extra reference keeps it alive while the sprite is handed its own
        // bitmap.
        if (Qor::mBitmap* b = bitmap) {
            b->addRef();
            Qor::mRect<short> none;
            CSlotSprite::setBitmap(b, &none);
            b->release();
        }
        return;
    }
    // The vector holds the offset at which each line starts, and no vector means a single line.
    // With starts 0 and 3 in a text of 5 characters, the lines measured are 3 and 2 long. The
    // widest one sets the width.
    std::unique_ptr<std::vector<int>> lines(m_pFont->layoutText(text.c_str(), 32767, 0));
    int n = lines ? int(lines->size()) : 1, w = 0;
    for (int i = 0; i < n; ++i) {
        int from = lines ? (*lines)[size_t(i)] : 0;
        int to = lines && i + 1 < n ? (*lines)[size_t(i) + 1] : int(text.size());
        w = std::max(w, m_pFont->getWidth(text.c_str() + from, to - from, 2));
    }
    // One pixel separates the lines, with none after the last: three lines of a font 12 high give
    // 3 * 13 - 1 = 38.
    int h = n * (m_pFont->getHeight() + 1) - 1;
    Qor::mRect<short> area(0, 0, short(w), short(h)), box = area;
    if (m_align & taMargin) {
        area = Qor::mRect<short>(0, 0, short(w + 20), short(h + 20));
        box = Qor::mRect<short>(0, 10, short(w + 20), short(h - 10));
    }
    Qor::mBitmap* canvas = reuseOrMake(bitmap, area);
    clearCanvas(*canvas, box, m_noFill);
    // A background sprite takes the place of the fill colour. Only the area is filled, since a
    // reused canvas may be larger.
    bool fill = m_fillColour != 0xFFFFFFFFu && !m_pBackground;
    canvas->fill(Qor::mColorSpec(fill ? m_fillColour : 0), area);
    canvas->setTextColor(Qor::mColorSpec(m_textColour));
    canvas->setBackColor(Qor::mColorSpec(m_textBgColour));
    canvas->pushFont(m_pFont);
    canvas->textOut(text.c_str(), box, Qor::mBitmap::tjCentre, false, 2);
    canvas->popFont();
    // The rotation is taken off while the picture changes and put back below. Both go through the
    // base class, because this class's setRotation would overwrite m_angle with 0.
    Qor::mSprite::setRotation(0, 0);
    // Passing the area makes the sprite's size that of the text and not of the canvas, and
    // setPosition centres by that size.
    CSlotSprite::setBitmap(canvas, &area);
    bitMapChanged();
    if (m_angle != 0)
        Qor::mSprite::setRotation(m_angle, m_transform);
    canvas->release();
    char art;
    int rez;
    placementArt(m_session, art, rez);
    setPosition(GetOrigin(art, rez).qor());
}

void CTextSprite::Hide(bool hide)
{
    m_hiddenText = hide;
    render();
}

std::string const& CTextSprite::shownText() const
{
    // A static string, so that the returned reference stays valid. A missing font counts as
    // nothing shown, as in renderText.
    static std::string const none;
    return m_hiddenText || !m_pFont ? none : m_text;
}

void CTextSprite::Reload(char art, int rez)
{
    if (m_pFont)
        m_pFont->release();
    m_pFont = Qor::mFont::create(GetFontId(art));
    CSlotSprite::Reload(art, rez);
    render();
    // Needed for an empty text, for which render returns before it places the sprite.
    setPosition(GetOrigin(art, rez).qor());
}

void CTextSprite::setPosition(Qor::mPoint<short> p)
{
    char art;
    int rez;
    placementArt(m_session, art, rez);
    int boxW = GetWidth(art);
    Qor::mSize<short> own = getSize();
    // With a box width above 0 the caller's point is ignored and the text is centred in its box:
    // origin 100, box 60 and text 22 give 100 + 19 = 119. A text wider than the box hangs over
    // both sides.
    if (boxW > 0) {
        mpoint<short> o = GetOrigin(art, rez);
        p = Qor::mPoint<short>(short(o.x + (boxW - own.width) / 2), o.y);
    }
    CSlotSprite::setPosition(p);
    // Starts from where the base class put the sprite, so an axis without an alignment flag keeps
    // that value.
    Qor::mPoint<short> at = position;
    Qor::mSize<short> d = displaySizeNow();
    if (m_align & taCentreX) {
        at.x = short((d.width - own.width) / 2);
    } else if (m_align & taBetweenEdges) {
        // An edge id of 0 means that no sprite holds that edge. Both edges are needed, otherwise
        // the text goes over the middle of the art.
        sessionParts const& edges = ownParts();
        CSlotSprite* l = Find(m_session, edges.spidLeftmost);
        CSlotSprite* r = edges.spidRightmost ? Find(m_session, edges.spidRightmost) : nullptr;
        if (l && edges.spidLeftmost && r) {
            at.x = short((l->getPosition().x + r->getPosition().x + r->getSize().width - own.width) / 2);
            if (boxW > 0)
                at.x = short(at.x + (boxW - own.width) / 2);
        } else {
            // A machine without edge sprites (most but the classic ones):
            // over the middle of its art, not at the window's left edge.
            at.x = short(GetOffset().x + (artSize(art).width - own.width) / 2);
        }
    }
    if (m_align & taCentreY) {
        at.y = short((d.height - own.height) / 2);
    } else if (m_align & taOnReel) {
        mpoint<short> reel;
        short height = 0;
        // Without a first reel the y already found stays. A reel at 100 of height 240 puts a text
        // 20 high at 210.
        if (reels().firstReel(m_session, art, reel, height))
            at.y = short(reel.y + (height - own.height) / 2);
    }
    // Going through this class's setPosition again would only come back to this point.
    if (at != position)
        placeDirect(at);
    if (m_pBackground) {
        // Both sprites share one centre: a background 100 wide behind a text 60 wide at x 200 goes
        // to 180.
        Qor::mSize<short> bs = m_pBackground->getSize();
        m_pBackground->setPosition(
            Qor::mPoint<short>(short(at.x - (bs.width - own.width) / 2), short(at.y - (bs.height - own.height) / 2)));
    }
}

// Takes the given font, then the bitmap's, then the application's default, and draws nothing if
// there is none or the text is null. The chosen font stays set on the bitmap afterwards.
void drawText(Qor::mBitmap& bitmap, char const* text, Qor::mRect<short> const& box, unsigned int flags,
              Qor::mFont* font)
{
    if (!font)
        font = bitmap.getFont();
    if (!font && Qor::mApp::app)
        font = Qor::mApp::app->getDefaultFont();
    if (!font || !text)
        return;
    bitmap.setFont(font);
    Qor::mRect<short> r = box;
    int h = font->getHeight(), top = r.y;
    // 0x20 centres vertically and wins over 0x40, which aligns to the bottom. In a box at y 10 of
    // height 40, a font 12 high starts at 24 or 38. A font taller than the box starts at the top
    // in both cases.
    if (flags & 0x20) {
        if (h <= r.height)
            top = r.y + (r.height - h) / 2;
    } else if (flags & 0x40) {
        top = std::max(int(r.y), r.y + r.height - h);
    }
    // The height shrinks by as much as the top moved, so the bottom edge stays put: in the centred
    // case 40 - 14 = 26, and 24 + 26 is still 50.
    r.height = short(r.height - (top - r.y));
    r.y = short(top);
    auto justify = (flags & 0x2)   ? Qor::mBitmap::tjRight
                   : (flags & 0x4) ? Qor::mBitmap::tjCentre
                                   : Qor::mBitmap::tjLeft;
    bitmap.textOut(text, r, justify, false, 0);
}

} // namespace slotsClientNS
