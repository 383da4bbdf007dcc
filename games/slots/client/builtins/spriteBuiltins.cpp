// Sprite built-ins, bound by their row names in builtins.def.
#include "spriteBuiltins.h"

#include <array>
#include <vector>

#include "btnSprite.h"
#include "builtinCaches.h"
#include "builtinNames.h"
#include "numSprite.h"
#include "reelSeam.h"
#include "scriptOps.h"
#include "scriptSession.h"
#include "slotSuitcase.h"
#include "spriteUtil.h"

namespace slotsClientNS {

namespace {

using slotsvm::ClientScript;

// Arguments are read straight from the script's registers, the first one in register 1.
int32_t w(ClientScript& c, int i)
{
    return c.vm.reg(i);
}
void result(ClientScript& c, int32_t v)
{
    c.vm.setReg(slotsvm::kResultRegister, v);
}
// Finds the sprite whose id is in argument `i`. The id is cut to 16 bits, and the result is null
// when there is no such sprite, so callers test it before use.
CSlotSprite* sprite(ClientScript& c, int i)
{
    return CSlotSprite::Find(short(w(c, i)));
}

// Arguments 1 to 4 are archive, entry, sprite id and priority, and 5 to 10 are the six origin
// numbers. CreateButton relies on this layout when it reads its own two entries from 11 and 12.
tag_SLOTS_SPRITEINFO spriteRecord(ClientScript& c, uint16_t flags)
{
    tag_SLOTS_SPRITEINFO info{};
    info.suitcase = short(w(c, 1));
    info.entry = short(w(c, 2));
    info.spriteId = short(w(c, 3));
    info.priority = short(w(c, 4));
    for (int i = 0; i < 6; ++i)
        info.origin[i] = short(w(c, 5 + i));
    info.flags = flags;
    return info;
}

// The size of a sprite's picture, or of its text for a number sprite.
Qor::mSize<short> shownSize(CSlotSprite& s)
{
    // A number sprite's text can be narrower than its picture, so the text is measured instead.
    // Other sprites, and a flagged one that fails the cast, fall through to the picture; without a
    // picture the size is a default one.
    if (s.m_layoutFlags & lfNumber)
        if (auto* n = dynamic_cast<CNumSprite*>(&s)) {
            msize<short> t = n->GetActualSize(0);
            return {t.width, t.height};
        }
    Qor::mBitmap* b = s.getBitmap();
    return b ? b->getSize() : Qor::mSize<short>();
}

// The picture's width even for a number sprite, unlike shownSize. The alignment code needs both to
// find how far the picture extends past the text.
short bitmapWidth(CSlotSprite& s)
{
    return s.getBitmap() ? s.getBitmap()->getSize().width : short(0);
}

// The array form's words after the first `skip`, each a sprite id.
template <typename Act>
void eachArrayId(ClientScript& c, size_t skip, Act act)
{
    // The skipped words are for `act`, which receives the whole array: with {1, 20, 21} and a skip
    // of 1 it runs for sprites 20 and 21 and finds its setting in a[0]. Ids without a sprite are
    // passed over.
    std::vector<int32_t> a;
    if (!c.argumentArray(a) || a.size() <= skip)
        return;
    for (size_t i = skip; i < a.size(); ++i)
        if (CSlotSprite* s = CSlotSprite::Find(short(a[i])))
            act(*s, a);
}

// The same walk as eachArrayId, for built-ins whose arguments come as a list.
template <typename Act>
void eachListId(ClientScript& c, size_t skip, Act act)
{
    std::vector<int32_t> l;
    if (!c.argumentList(l) || l.size() <= skip)
        return;
    for (size_t i = skip; i < l.size(); ++i)
        if (CSlotSprite* s = CSlotSprite::Find(short(l[i])))
            act(*s, l);
}

// A sprite is one of its session's parts: a script that runs for no
// session makes none.
void CreateSprite(ClientScript& c)
{
    if (SlotsSession* session = sessionOf(c))
        createSprite(*session, spriteRecord(c, lfReloadable), nullptr);
}

void CreateButton(ClientScript& c)
{
    SlotsSession* session = sessionOf(c);
    if (!session)
        return;
    tag_SLOTS_BTNINFO info{};
    info.sprite = spriteRecord(c, lfButton);
    info.pressedEntry = short(w(c, 11));
    info.disabledEntry = short(w(c, 12));
    // The sprite now holding this id is deleted before the button is built, so that the id names
    // only one of them.
    DeleteExistingSprite(info.sprite.spriteId);
    new CBtnSprite(*session, info);
}

void DeleteSprite(ClientScript& c)
{
    // There is no leading setting word here: each word of the array is an id to delete.
    std::vector<int32_t> a;
    if (c.argumentArray(a))
        for (int32_t id : a)
            DeleteExistingSprite(short(id));
}

void delete_sprites(ClientScript& c)
{
    std::vector<int32_t> l;
    if (c.argumentList(l))
        for (int32_t id : l)
            DeleteExistingSprite(short(id));
}

// The array form takes any nonzero word 0 as true. The list forms below test only bit 0, so a 2
// shows sprites here but hides them in setVisibleList. EnableSprite and enable_sprites differ in
// the same way.
void ShowSprite(ClientScript& c)
{
    eachArrayId(c, 1, [](CSlotSprite& s, auto const& a) { s.setVisible(a[0] != 0); });
}
void setVisibleList(ClientScript& c)
{
    eachListId(c, 1, [](CSlotSprite& s, auto const& l) { s.setVisible((l[0] & 1) != 0); });
}
void EnableSprite(ClientScript& c)
{
    eachArrayId(c, 1, [](CSlotSprite& s, auto const& a) { s.Enable(a[0] != 0); });
}
void enable_sprites(ClientScript& c)
{
    eachListId(c, 1, [](CSlotSprite& s, auto const& l) { s.Enable((l[0] & 1) != 0); });
}
void enable_internal_sprites(ClientScript& c)
{
    util_EnableInternalSprites((w(c, 1) & 1) != 0);
}

// Shows or hides sprites by word 0 and moves the payline origin to match. The cached archives are
// flushed first, even when the array names no sprites.
void LoadSprite(ClientScript& c)
{
    std::vector<int32_t> a;
    if (!c.argumentArray(a) || a.empty())
        return;
    CSlotSuitcase::FlushAll();
    for (size_t i = 1; i < a.size(); ++i)
        if (CSlotSprite* s = CSlotSprite::Find(short(a[i])))
            s->Hide(a[0] == 0);
    // While the sprites are hidden, the payline origin is parked far left of the display.
    // Otherwise it is the translated position of (0, 0) plus the sprite offset, added after the
    // translation.
    mpoint<short> origin(-10000, 0);
    if (a[0] != 0) {
        origin = mpoint<short>();
        TranslatePosition(origin, 0, 0);
        mpoint<short> off = CSlotSprite::GetOffset();
        origin = mpoint<short>(short(origin.x + off.x), short(origin.y + off.y));
    }
    reels().setPaylineOrigin(origin);
}

void IsEnabled(ClientScript& c)
{
    result(c, IsSpriteEnabled(short(w(c, 1))));
}
void IsVisible(ClientScript& c)
{
    result(c, IsSpriteVisible(short(w(c, 1))));
}
void IsSpriteThere(ClientScript& c)
{
    result(c, sprite(c, 1) != nullptr);
}
void SetDirty(ClientScript& c)
{
    if (CSlotSprite* s = sprite(c, 1))
        s->setDirty();
}

void SetPriority(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    // A sprite already at this priority is left alone, so setPriority runs only for a change.
    if (s && s->getPriority() != w(c, 2))
        s->setPriority(short(w(c, 2)));
}

void SetSpriteShadow(ClientScript& c)
{
    if (CSlotSprite* s = sprite(c, 1))
        s->m_shadowId = short(w(c, 2));
}

// For a number sprite this is the width of its text, not of its picture. An id without a sprite
// gives 0.
void GetSpriteWidth(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    result(c, s ? shownSize(*s).width : 0);
}
void GetSpriteHeight(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    result(c, s ? shownSize(*s).height : 0);
}

// Scripts see coordinates without the display offset: at x 150 with an offset of 30 the script
// reads 120. A sprite flagged lfNoEdge reports its position unchanged, here 150.
int32_t posLessOffset(CSlotSprite& s, bool y)
{
    Qor::mPoint<short> p = s.getPosition();
    short v = y ? p.y : p.x;
    if (!(s.m_layoutFlags & lfNoEdge))
        v = short(v - (y ? CSlotSprite::GetOffset().y : CSlotSprite::GetOffset().x));
    return v;
}
void GetSpritePosX(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    result(c, s ? posLessOffset(*s, false) : 0);
}
void GetSpritePosY(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    result(c, s ? posLessOffset(*s, true) : 0);
}
// Reads the stored origin for the art size now in use, not the place the sprite has since moved
// to; GetSpritePosX gives the latter.
void GetSpriteOriginX(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    result(c, s ? s->m_origin[artIndex(currentArtWord())].x : 0);
}
void GetSpriteOriginY(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    result(c, s ? s->m_origin[artIndex(currentArtWord())].y : 0);
}

void GetSpriteOrigins(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    // The script's buffer must hold 24 bytes: three origins of two 4-byte words. Nothing is
    // written unless the whole span is available and the sprite exists.
    uint8_t* p = c.vm.toLocal(uint32_t(w(c, 2))).span(24);
    if (!s || !p)
        return;
    for (int i = 0; i < 3; ++i) {
        // Each x goes at byte 8 * i and its y four bytes later, so the last y is at byte 20.
        // Coordinates are widened with their sign: -5 is stored as 0xFFFFFFFB.
        slotsvm::putLe32(p + 8 * i, uint32_t(int32_t(s->m_origin[i].x)));
        slotsvm::putLe32(p + 8 * i + 4, uint32_t(int32_t(s->m_origin[i].y)));
    }
}

void HitTest(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    if (!s) {
        result(c, 0);
        return;
    }
    Qor::mRect<short> b = s->getBounds();
    builtinCaches const* held = cachesOf(c);
    // The mouse position is the one kept in the session's caches; without caches a default
    // position is tested.
    mousePosition const m = held ? held->mousePos : mousePosition{};
    int x = m.x, y = m.y;
    // The right and bottom edges lie outside: bounds at x 100 with width 50 are hit from 100 to
    // 149. Whether the sprite is visible plays no part.
    result(c, x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height);
}

void SetSpriteOrigins(ClientScript& c)
{
    std::vector<int32_t> a;
    if (!c.argumentArray(a) || a.size() < 3)
        return;
    CSlotSprite* s = CSlotSprite::Find(short(a[0]));
    if (!s)
        return;
    s->m_origin[0] = mpoint<short>(short(a[1]), short(a[2]));
    // Three words set only the first origin, and seven set all three; with four to six words the
    // extra ones are ignored.
    if (a.size() >= 7) {
        s->m_origin[1] = mpoint<short>(short(a[3]), short(a[4]));
        s->m_origin[2] = mpoint<short>(short(a[5]), short(a[6]));
    }
    // The sprite moves at once to the origin for the current art size, which may be one this call
    // did not change.
    s->setPosition(s->m_origin[artIndex(currentArtWord())].qor());
}

void RestoreSpritePositions(ClientScript& c)
{
    eachArrayId(c, 0, [](CSlotSprite& s, auto const&) { s.setPosition(s.GetOrigin(0, 2).qor()); });
}

// The session's sprites move and reload; none without a session.
void ChangeOrigins(ClientScript& c)
{
    if (!sessionOf(c))
        return;
    if (CSlotSprite::spriteMap())
        for (auto& [id, s] : *CSlotSprite::spriteMap()) {
            // Sprites flagged lfNoEdge or lfKeepOrigin keep their origins when the others shift.
            if (s->m_layoutFlags & (lfNoEdge | lfKeepOrigin))
                continue;
            for (int i = 0; i < 3; ++i) {
                // Each art size has its own argument, with the x shift in the high half and the y
                // shift in the low half, both signed: 0x000AFFFB moves x by 10 and y by -5.
                uint32_t d = uint32_t(w(c, 1 + i));
                s->m_origin[i].x = short(s->m_origin[i].x + short(d >> 16));
                s->m_origin[i].y = short(s->m_origin[i].y + short(d & 0xFFFF));
            }
        }
    // The reload comes after the loop, when every origin has its new value.
    CSlotSprite::ReloadAll(char(currentArtWord()), 2);
}

void MoveSprite(ClientScript& c)
{
    std::vector<int32_t> a;
    if (!c.argumentArray(a) || a.size() < 5)
        return;
    // Words 0 to 3 are shared by the whole call, and each word from the fifth on is the id of a
    // sprite to move.
    for (size_t i = 4; i < a.size(); ++i)
        moveSprite(mpoint<short>(short(a[1]), short(a[2])), a[3], short(a[i]), a[0] != 0);
}

// Takes a place worked out from getPosition, which includes the display offset, and removes the
// offset because setPosition is given places without it.
void placeLessOffset(CSlotSprite& s, int x, int y)
{
    mpoint<short> off = CSlotSprite::GetOffset();
    s.setPosition(Qor::mPoint<short>(short(x - off.x), short(y - off.y)));
}

void CenterSprite(ClientScript& c)
{
    CSlotSprite *a = sprite(c, 1), *l = sprite(c, 2), *r = sprite(c, 3);
    if (!a || !l || !r)
        return;
    Qor::mSize<short> as = a->getBitmap() ? a->getBitmap()->getSize() : Qor::mSize<short>();
    Qor::mSize<short> ls = l->getBitmap() ? l->getBitmap()->getSize() : Qor::mSize<short>();
    Qor::mPoint<short> lp = l->getPosition();
    // `e` is the right edge of `l`, and `a` is centred in the gap from there to `r`. With `l` at
    // 100 and 40 wide, `r` at 300 and `a` 60 wide, e is 140, the gap is 160 and x is 140 - (60 -
    // 160) / 2 = 190, leaving 50 on each side.
    int e = lp.x + ls.width;
    int x = e - (as.width - (r->getPosition().x - e)) / 2;
    // Vertically `a` is centred on `l`, whichever of the two is taller.
    int y = lp.y - (as.height - ls.height) / 2;
    placeLessOffset(*a, short(x), short(y));
}

// Lays out `b`, the optional third sprite and `a` from left to right as one row centred on the
// display, at the height of `b`. A `third` of -1, or an id without a sprite, leaves just the two.
void alignRow(CSlotSprite& a, CSlotSprite& b, int32_t third, Qor::mSize<short> sa, Qor::mSize<short> sb,
              mpoint<short> pb)
{
    int dw = displaySizeNow().width;
    CSlotSprite* t = third != -1 ? CSlotSprite::Find(short(third)) : nullptr;
    int total = sa.width + sb.width + (t ? bitmapWidth(*t) : 0);
    // The 4 is the gap before `a`. On a display 800 wide, with widths of 100 for `b`, 50 for the
    // third and 46 for `a`, x starts at (800 - 196 - 4) / 2 = 300; the third goes to 400 and `a`
    // to 454, ending at 500.
    int x = (dw - total - 4) / 2;
    b.setPosition(Qor::mPoint<short>(short(x), pb.y));
    x += sb.width;
    if (t) {
        t->setPosition(Qor::mPoint<short>(short(x), pb.y));
        x += bitmapWidth(*t);
    }
    x += 4;
    // A number's slot was sized by its text, but setPosition places its picture. Half the
    // difference centres the picture on the slot: a picture of 80 around a text of 46 moves 17 to
    // the left.
    if (a.m_layoutFlags & lfNumber)
        x -= (bitmapWidth(a) - sa.width) / 2;
    a.setPosition(Qor::mPoint<short>(short(x), short(pb.y + (sb.height - sa.height) / 2)));
}

void AlignSprite(ClientScript& c)
{
    int32_t mode = w(c, 1);
    CSlotSprite* a = sprite(c, 2);
    // This mode is handled before the second sprite is looked up, because argument 3 is then a
    // value for AlignToReel and not a sprite id.
    if (mode == 512) {
        if (a)
            a->AlignToReel(w(c, 3), w(c, 4), 0, 0);
        return;
    }
    CSlotSprite* b = sprite(c, 3);
    if (!a || !b)
        return;
    Qor::mSize<short> sa = shownSize(*a), sb = shownSize(*b);
    mpoint<short> off = CSlotSprite::GetOffset();
    // The offset is taken off here once, so the places computed below can go straight to
    // setPosition.
    mpoint<short> pb(short(b->getPosition().x - off.x), short(b->getPosition().y - off.y));
    if (mode == 256) {
        alignRow(*a, *b, w(c, 4), sa, sb, pb);
        return;
    }
    int x;
    // With `b` at 200 and 100 wide and `a` 40 wide, mode 1 puts `a` at 160, touching the left
    // side; 2 at 300, touching the right side; 4 at 230, centred; and 8192 at 260, with the right
    // edges level. Another mode moves nothing.
    switch (mode) {
    case 1:
        x = pb.x - sa.width;
        break;
    case 2:
        x = pb.x + sb.width;
        break;
    case 4:
        x = pb.x + (sb.width - sa.width) / 2;
        break;
    case 8192:
        x = pb.x + sb.width - sa.width;
        break;
    default:
        return;
    }
    if (a->m_layoutFlags & lfNumber)
        x -= (bitmapWidth(*a) - sa.width) / 2;
    // In each of these modes `a` is centred vertically on `b`, and `b` itself stays where it is.
    a->setPosition(Qor::mPoint<short>(short(x), short(pb.y + (sb.height - sa.height) / 2)));
}

void ScaleSprite(ClientScript& c)
{
    // Scales come as percentages per axis, so 150 is a factor of 1.5; dividing by 100.0 keeps the
    // fraction.
    if (CSlotSprite* s = sprite(c, 1))
        s->scale(Qor::mPoint<double>(w(c, 2) / 100.0, w(c, 3) / 100.0), 0);
}
void RotateSprite(ClientScript& c)
{
    if (CSlotSprite* s = sprite(c, 1))
        s->rotate(double(w(c, 2)), 0);
}
void ScaleRotateSprite(ClientScript& c)
{
    if (CSlotSprite* s = sprite(c, 1))
        s->scaleRotate(Qor::mPoint<double>(w(c, 2) / 100.0, w(c, 3) / 100.0), double(w(c, 4)), 0);
}

void addSub(CSlotSprite& s, CSlotSprite::SubImage& sub)
{
    // The image is loaded before the sprite receives the sub-image.
    sub.LoadImage(0);
    s.AddSubImage(sub);
}

void AddSubImage(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    if (!s)
        return;
    CSlotSprite::SubImage sub;
    sub.m_suitcase = short(w(c, 2));
    sub.m_entry = short(w(c, 3));
    // This form has one rectangle and one origin, which are repeated for each of the three art
    // sizes. AddSubImage2 lets them differ.
    for (int i = 0; i < 3; ++i) {
        sub.m_rect[i] = mrect<short>(short(w(c, 4)), short(w(c, 5)), short(w(c, 6)), short(w(c, 7)));
        sub.m_origin[i] = mpoint<short>(short(w(c, 8)), short(w(c, 9)));
    }
    addSub(*s, sub);
}

void AddSubImage2(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    // Argument 5 is the script's word count and must be 18: three art sizes with four rectangle
    // words and two origin words each.
    if (!s || w(c, 5) != 18)
        return;
    uint8_t const* p = c.vm.toLocal(uint32_t(w(c, 4))).span(18 * 4);
    if (!p)
        return;
    // Words are little-endian, and their low 16 bits are read as signed, so 0xFFFFFFFE gives -2.
    auto word = [p](int i) { return short(int32_t(slotsvm::le32(p + 4 * i))); };
    CSlotSprite::SubImage sub;
    sub.m_suitcase = short(w(c, 2));
    sub.m_entry = short(w(c, 3));
    for (int i = 0; i < 3; ++i) {
        // Art size `i` starts at word 6 * i; the last one has its rectangle in words 12 to 15 and
        // its origin in 16 and 17.
        sub.m_rect[i] = mrect<short>(word(6 * i), word(6 * i + 1), word(6 * i + 2), word(6 * i + 3));
        sub.m_origin[i] = mpoint<short>(word(6 * i + 4), word(6 * i + 5));
    }
    addSub(*s, sub);
}

void DeleteSubImages(ClientScript& c)
{
    if (CSlotSprite* s = sprite(c, 1))
        s->DeleteSubImages();
}
void HideSubImages(ClientScript& c)
{
    if (CSlotSprite* s = sprite(c, 1))
        s->HideSubImages(w(c, 2) != 0);
}

void SetButtonImages(ClientScript& c)
{
    CSlotSprite* s = sprite(c, 1);
    // Both the flag and the cast must confirm a button; for another kind of sprite the call does
    // nothing.
    if (s && (s->m_layoutFlags & lfButton))
        if (auto* b = dynamic_cast<CBtnSprite*>(s))
            b->SetImages(w(c, 2), w(c, 3), w(c, 4), w(c, 5));
}

using spriteFunc = void (*)(ClientScript&);
// Pairs a name in the client table with the function that runs it. The names are what scripts are
// bound to, so they may differ from the function's, as with setVisible and setVisibleList.
struct binding {
    char const* name;
    spriteFunc run;
};

constexpr binding kSpriteBuiltins[] = {
    {"CreateSprite", CreateSprite},
    {"CreateButton", CreateButton},
    {"DeleteSprite", DeleteSprite},
    {"delete_sprites", delete_sprites},
    {"ShowSprite", ShowSprite},
    {"setVisible", setVisibleList},
    {"EnableSprite", EnableSprite},
    {"enable_sprites", enable_sprites},
    {"enable_internal_sprites", enable_internal_sprites},
    {"LoadSprite", LoadSprite},
    {"IsEnabled", IsEnabled},
    {"IsVisible", IsVisible},
    {"IsSpriteThere", IsSpriteThere},
    {"SetDirty", SetDirty},
    {"SetPriority", SetPriority},
    {"SetSpriteShadow", SetSpriteShadow},
    {"GetSpriteWidth", GetSpriteWidth},
    {"GetSpriteHeight", GetSpriteHeight},
    {"GetSpritePosX", GetSpritePosX},
    {"GetSpritePosY", GetSpritePosY},
    {"GetSpriteOriginX", GetSpriteOriginX},
    {"GetSpriteOriginY", GetSpriteOriginY},
    {"GetSpriteOrigins", GetSpriteOrigins},
    {"HitTest", HitTest},
    {"SetSpriteOrigins", SetSpriteOrigins},
    {"RestoreSpritePositions", RestoreSpritePositions},
    {"ChangeOrigins", ChangeOrigins},
    {"MoveSprite", MoveSprite},
    {"CenterSprite", CenterSprite},
    {"AlignSprite", AlignSprite},
    {"ScaleSprite", ScaleSprite},
    {"RotateSprite", RotateSprite},
    {"ScaleRotateSprite", ScaleRotateSprite},
    {"AddSubImage", AddSubImage},
    {"AddSubImage2", AddSubImage2},
    {"DeleteSubImages", DeleteSubImages},
    {"HideSubImages", HideSubImages},
    {"SetButtonImages", SetButtonImages},
};

// Turns the name list into an array indexed by client built-in number, so that a call needs no
// name search. A name the client table lacks is left out, and slots without a sprite built-in stay
// null.
std::array<spriteFunc, slotsvm::kClientCount> makeTable()
{
    std::array<spriteFunc, slotsvm::kClientCount> t{};
    for (auto const& b : kSpriteBuiltins) {
        int n = slotsvm::findClientBuiltin(b.name);
        if (n >= 0)
            t[size_t(n)] = b.run;
    }
    return t;
}

} // namespace

bool callSpriteBuiltin(slotsvm::ClientScript& c, uint32_t index)
{
    static std::array<spriteFunc, slotsvm::kClientCount> const table = makeTable();
    // The bound is checked before the slot is read. False tells the caller that the index is not a
    // sprite built-in; true means only that the function ran, not that it found its sprite.
    if (index >= table.size() || !table[index])
        return false;
    table[index](c);
    return true;
}

} // namespace slotsClientNS
