// The pay-line display: tag pictures, where the tag columns stand, the tag
// and value sprites, and the show operations the script and the set-up call.
#include "payLines.h"

#include <mError.h>

#include <algorithm>
#include <utility>

#include "coinShower.h"
#include "reelGeometry.h"
#include "reelSeam.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "slotsSession.h"

namespace slotsClientNS {

// Keeps the pay-line display of a session: the tag columns beside the reels, the value pictures at
// the tags and the layer that draws lines and win boxes. The constructor loads the tag pictures,
// measures the reel grid, works out the columns and slots, and then creates the sprites. Where the
// script supplies its own sprites, the show calls find those by id instead. The layer is made when
// first needed and deleted when there is nothing to show. recreatePayLineDisplay rebuilds the
// display for another art size and carries the shown lines and tag values across; the free
// functions at the end act on the current session.
payLines* payLineDisplay()
{
    sessionParts const* p = currentParts();
    return p ? p->paylines : nullptr;
}

PaylineSprites const& suppliedPaylineSprites()
{
    // A reference is returned, so the empty set for the case without a session has to outlive the
    // call.
    static PaylineSprites const none;
    sessionParts const* p = currentParts();
    return p ? p->paylineSprites : none;
}
namespace {

constexpr short kTagArchive = 25, kWubrik4TagArchive = 49;

// The tag slot of each line; lines past a table's end use slot 0.
struct slotTable {
    int machines[2];
    uint8_t slot[15];
};
// Each row repeats the slot where the line's left end is drawn in lineSet, so that line and tag
// meet. Change both together.
constexpr slotTable kSlots[] = {
    {{2048, 0}, {4, 2, 6, 0, 8, 1, 7, 3, 5}},
    {{2046, 0}, {4, 2, 6, 0, 8, 1, 7, 5, 3}},
    {{3015, 3016}, {4, 3, 5, 1, 7, 2, 6, 0, 8}},
};
// The first nine are the slots of the left ends. The last six are those of the right ends, since
// setOrigin puts lines from 9 on in the right column.
constexpr uint8_t kDefaultSlots[15] = {4, 2, 6, 0, 8, 5, 3, 1, 7, 3, 5, 7, 1, 8, 0};

// Per payLineSize: left tag x, right tag x, slot 0 y, slot spacing.
struct edgeTable {
    int machines[2];
    short rows[3][4];
};
// Machine 2045 at size 1 has its columns at x 106 and 669, its first slot at y 76 and slots 36
// apart.
constexpr edgeTable kEdges[] = {
    {{2045, 2047}, {{85, 535, 69, 28}, {106, 669, 76, 36}, {134, 858, 101, 46}}},
    {{2046, 0}, {{115, 419, 99, 24}, {141, 526, 116, 31}, {182, 673, 153, 40}}},
    {{2048, 0}, {{91, 529, 43, 29}, {112, 662, 58, 37}, {145, 847, 61, 47}}},
    {{2049, 0}, {{91, 529, 54, 29}, {112, 662, 73, 37}, {145, 847, 93, 47}}},
    {{2050, 0}, {{91, 529, 45, 29}, {112, 662, 66, 37}, {145, 847, 75, 47}}},
};

// Pixels between the reels and the tag columns, per payLineSize.
struct marginRow {
    int machines[6];
    short margin[3];
};
constexpr marginRow kMargins[] = {
    {{3001, 3004, 3005, 3006, 3007, 5002}, {6, 7, 11}},
    {{3002, 3009, 0, 0, 0, 0}, {2, 2, 3}},
    {{3003, 0, 0, 0, 0, 0}, {5, 7, 8}},
    {{3008, 0, 0, 0, 0, 0}, {5, 5, 8}},
};

template <class Row, std::size_t N>
Row const* findRow(Row const (&table)[N], int machine)
{
    for (Row const& row : table)
        for (int m : row.machines)
            if (m != 0 && m == machine)
                return &row;
    return nullptr;
}

CSlotSuitcase* archiveAt(short id, char art)
{
    try {
        return CSlotSuitcase::Load(id, art);
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

short widthOf(Qor::mBitmap* b)
{
    // A picture that could not be loaded counts as size 0, so the layout still works without the
    // tag archive.
    return b ? b->getSize().width : short(0);
}
short heightOf(Qor::mBitmap* b)
{
    return b ? b->getSize().height : short(0);
}

} // namespace

int machineLineCount()
{
    if (!currentMachinfo() || !currentMachinfo()->nLines)
        return 0;
    // The clamp matters because this count bounds loops over arrays of kMaxPayLines entries.
    return std::clamp(*currentMachinfo()->nLines, 0, kMaxPayLines);
}

int payLines::lineCount() const
{
    // Asks the session the display was built for, whereas machineLineCount asks the current one.
    tag_SLOTS_MACHINEINFO_LOC const* layout = m_session.machinfo();
    return layout && layout->nLines ? std::clamp(*layout->nLines, 0, kMaxPayLines) : 0;
}

PaylineSprites const& payLines::supplied() const
{
    return m_session.parts.paylineSprites;
}

// ---- Building.

payLines::payLines(SlotsSession& session, uint32_t id, short prio, int lineSize, int machine, char art,
                   Qor::mPoint<short> origin)
    : m_size(lineSize),
      m_machine(machine),
      m_firstId(int32_t(id)),
      m_priority(prio),
      m_origin(origin),
      m_session(session)
{
    if (CSlotSuitcase* tags = archiveAt(m_session.parts.wubrik4Payline ? kWubrik4TagArchive : kTagArchive, art))
        for (int i = 0; i < kTagImages; ++i)
            m_aImages[i] = tags->loadBitmap(i, false);
    // The first tag picture sets the size for the whole layout, so the tag pictures are taken to
    // be equally large.
    m_tagWidth = widthOf(m_aImages[0]);
    m_tagHeight = heightOf(m_aImages[0]);
    m_pLayout = new payLinesLayout(session, lineSize, machine);
    slotTable const* slots = findRow(kSlots, machine);
    for (int i = 0; i < 15; ++i)
        m_aTagSlot[i] = slots ? slots->slot[i] : kDefaultSlots[i];
    // -1 means not set yet. SetEdge fills the spacing but leaves the margin at -1, which keeps the
    // computed columns further down from overwriting the table's.
    m_spacing = m_margin = -1;
    if (edgeTable const* edges = findRow(kEdges, machine)) {
        SetEdge(lineSize, &edges->rows[0][0]);
    } else if (lineSize >= 0 && lineSize <= 2) {
        marginRow const* m = findRow(kMargins, machine);
        // Without a table entry the margin is half the gap between two reels: pitch 89 and width
        // 77 give 6.
        m_margin = m ? m->margin[lineSize] : short(std::max(0, (m_pLayout->nReelPitch - m_pLayout->nReelWidth) / 2));
    }
    if (m_spacing < 0)
        m_spacing = short((3 * m_pLayout->nRowHeight + 4) / 8);
    if (m_margin >= 0) {
        // Puts the middle of slot 4 on the middle of the centre row. With top 50, rows of 75,
        // spacing 28 and tags 20 high, slot 0 starts at 50 + 75 + 37 - 112 - 10 = 40.
        m_aTagY[0] =
            short(m_pLayout->nTop + m_pLayout->nRowPitch + m_pLayout->nRowHeight / 2 - 4 * m_spacing - m_tagHeight / 2);
        // The left tags end, and the right tags begin, one margin away from the reels.
        m_leftX = short(m_pLayout->nLeft - m_margin - m_tagWidth);
        m_rightX = short(m_pLayout->getReelRightEdge() + m_margin);
    }
    // Needs the first slot and the spacing from above, and must come before CreateTags, which
    // positions the sprites by these slots.
    placeSlots();
    m_art = art;
    CreateTags();
}

void payLines::placeSlots()
{
    // These machines stack slots 1 to 3 directly below slot 0 and slots 5 to 7 directly above slot
    // 8, with slot 4 alone in the middle. From 40, with tags 20 high and spacing 28, the slots are
    // 40, 60, 80, 100, 152, 204, 224, 244 and 264.
    if (m_machine == 3015 || m_machine == 3016) {
        for (int k = 1; k <= 3; ++k)
            m_aTagY[k] = short(m_aTagY[0] + k * m_tagHeight);
        m_aTagY[4] = short(m_aTagY[0] + 4 * m_spacing);
        m_aTagY[8] = short(m_aTagY[0] + 8 * m_spacing);
        for (int k = 1; k <= 3; ++k)
            m_aTagY[8 - k] = short(m_aTagY[8] - k * m_tagHeight);
        return;
    }
    // At least nine slots are placed even for fewer lines, because the slot tables refer to slots
    // up to 8.
    int slots = std::max(lineCount(), 9);
    for (int k = 1; k < slots && k < kMaxPayLines; ++k)
        m_aTagY[k] = short(m_aTagY[k - 1] + m_spacing);
}

void payLines::SetEdge(int lineSize, short const* table)
{
    if (lineSize < 0 || lineSize > 2)
        return;
    // The table is read as a flat run of four values per size.
    short const* row = table + 4 * lineSize;
    m_leftX = row[0];
    m_rightX = row[1];
    m_aTagY[0] = row[2];
    m_spacing = row[3];
}

payLines::~payLines()
{
    for (Qor::mBitmap*& b : m_aImages)
        if (b)
            b->release();
    // The layer was given m_pLayout, so it goes before the layout does.
    deleteLayer();
    delete m_pLayout;
    deleteOwnTags();
    // Clears the session's pointer only if it still names this display; by then it may be empty or
    // name another.
    if (m_session.parts.paylines == this)
        m_session.parts.paylines = nullptr;
}

void payLines::deleteOwnTags()
{
    // Supplied sprites belong to the script and are not deleted here.
    if (m_bOwnTags)
        for (int i = 0; i < kMaxPayLines; ++i) {
            delete m_aTags[i];
            delete m_aValues[i];
        }
    std::fill(std::begin(m_aTags), std::end(m_aTags), nullptr);
    std::fill(std::begin(m_aValues), std::end(m_aValues), nullptr);
}

void payLines::CreateTags()
{
    // Must run before m_bOwnTags is set again, since the old value tells whether the existing
    // sprites are ours.
    deleteOwnTags();
    constexpr int offsets[3][2] = {{3, 3}, {5, 4}, {7, 5}};
    int k = m_size >= 0 && m_size <= 2 ? m_size : 0;
    m_valueDX = offsets[k][0];
    m_valueDY = offsets[k][1];
    m_bOwnTags = supplied().firstTag < 1;
    Qor::mDisplay* display = clientDisplay();
    for (int i = 0; i < lineCount(); ++i) {
        // Supplied sprites are looked up by id when used: the script may
        // delete them while the display stands.
        if (!m_bOwnTags)
            continue;
        m_aTags[i] = new Qor::mSprite(uint32_t(m_firstId + i), m_aImages[i % 9], nullptr);
        m_aTags[i]->setPriority(short(m_priority + i));
        m_aValues[i] = new Qor::mSprite(uint32_t(m_firstId + i + kMaxPayLines), m_aImages[9], nullptr);
        m_aValues[i]->setPriority(short(m_priority + i + kMaxPayLines));
        if (display) {
            m_aTags[i]->setParent(display);
            m_aValues[i]->setParent(display);
        }
    }
    setOrigin(m_origin);
}

void payLines::setOrigin(Qor::mPoint<short> const& origin)
{
    m_origin = origin;
    // Only the display's own sprites are moved; supplied ones stay where the script put them. The
    // layer follows in both cases.
    for (int i = 0; i < lineCount() && m_bOwnTags; ++i) {
        if (!m_aTags[i])
            continue;
        Qor::mPoint<short> at(short(origin.x + (i < 9 ? m_leftX : m_rightX)),
                              short(origin.y + m_aTagY[m_aTagSlot[i] % kMaxPayLines]));
        m_aTags[i]->setPosition(at);
        Qor::mPoint<short> value(short(at.x + m_valueDX), short(at.y + m_valueDY));
        if (m_session.parts.wubrik4Payline)
            value = Qor::mPoint<short>(short(at.x - widthOf(m_aImages[10])),
                                       short(at.y - (heightOf(m_aImages[10]) - m_tagHeight) / 2));
        if (m_aValues[i])
            m_aValues[i]->setPosition(value);
    }
    if (m_pLayer)
        m_pLayer->reposition();
}

// ---- Showing.

Qor::mSprite* payLines::tagSprite(int line) const
{
    if (line < 0 || line >= kMaxPayLines)
        return nullptr;
    return m_bOwnTags ? m_aTags[line] : CSlotSprite::Find(m_session, short(supplied().firstTag + line));
}

Qor::mSprite* payLines::valueSprite(int line) const
{
    if (line < 0 || line >= kMaxPayLines)
        return nullptr;
    return m_bOwnTags ? m_aValues[line] : CSlotSprite::Find(m_session, short(supplied().firstValue + line));
}

payLinesLayer* payLines::layer()
{
    if (!m_pLayer)
        m_pLayer = new payLinesLayer(this, uint32_t(m_firstId), m_priority, m_size, m_machine, m_pLayout, m_tagWidth,
                                     m_tagHeight, m_leftX, m_rightX);
    return m_pLayer;
}

void payLines::deleteLayer()
{
    delete m_pLayer;
    m_pLayer = nullptr;
}

void payLines::showPayLines(bool const* flags, int n, bool)
{
    // Null flags mean no line at all; the local array spares the code below a separate case.
    bool none[kMaxPayLines] = {};
    if (!flags)
        flags = none;
    n = std::clamp(n, 0, kMaxPayLines);
    int lines = lineCount(), set = 0;
    for (int i = 0; i < lines; ++i) {
        m_aShown[i] = flags[i];
        set += i < n && flags[i];
    }
    // Supplied line sprites take the place of the layer, so only one of the two ever draws the
    // lines.
    bool ownSprites = supplied().firstLine != 0;
    if (set == 0) {
        deleteLayer();
        if (ownSprites)
            ShowPayLineSprites(nullptr, lines);
        return;
    }
    if (ownSprites) {
        ShowPayLineSprites(flags, n);
        return;
    }
    payLinesLayer* l = layer();
    l->ShowPayLines(flags, n, true);
    if (Qor::mDisplay* d = clientDisplay())
        l->setParent(d);
    l->setVisible(true);
}

void payLines::showPayTags(int32_t const* values, int n)
{
    for (int i = 0; i < lineCount(); ++i) {
        int32_t v = values ? values[i] : 0;
        m_aTagValues[i] = v;
        bool show = i < n && v != 0;
        // A value of 0 hides both sprites. A negative one, or one above kMaxTagValue, shows the
        // tag without a number.
        bool valueShown = show && v >= 0 && v <= kMaxTagValue;
        if (Qor::mSprite* tag = tagSprite(i))
            tag->setVisible(show);
        Qor::mSprite* value = valueSprite(i);
        if (!value)
            continue;
        value->setVisible(valueShown);
        if (!valueShown)
            continue;
        if (m_bOwnTags)
            value->setBitmap(m_aImages[9 + v], nullptr);
        else
            supplied().SetBitmap(value, v, m_art);
    }
}

void payLines::showWinLine(int line, paybox const* boxes, bool withLine)
{
    // With neither boxes nor a line there is nothing to draw, so the layer goes, as it does in
    // showPayLines when no line is set.
    if (!boxes && !withLine) {
        deleteLayer();
        return;
    }
    payLinesLayer* l = layer();
    l->showWinLine(line, boxes, withLine);
    if (Qor::mDisplay* d = clientDisplay())
        l->setParent(d);
    l->setVisible(true);
}

void payLines::showBoxes(paybox const* boxes, int line)
{
    if (!boxes) {
        deleteLayer();
        return;
    }
    payLinesLayer* l = layer();
    l->showBoxes(boxes, line);
    if (Qor::mDisplay* d = clientDisplay())
        l->setParent(d);
    l->setVisible(true);
}

Qor::mColorSpec payLines::getTagColor(int i) const
{
    // The index is that of a picture, not of a line. A missing picture gives colour 0; otherwise
    // the pixel at the tag's middle is taken.
    if (i < 0 || i >= kTagImages || !m_aImages[i])
        return Qor::mColorSpec(0);
    return m_aImages[i]->getPixel(Qor::mPoint<short>(short(m_tagWidth / 2), short(m_tagHeight / 2)));
}

void ShowPayLineSprites(bool const* flags, int n)
{
    if (suppliedPaylineSprites().firstLine <= 0)
        return;
    int count = std::min({n, kMaxPayLines, machineLineCount()});
    for (int i = 0; i < count; ++i)
        if (CSlotSprite* s = CSlotSprite::Find(short(suppliedPaylineSprites().firstLine + i)))
            s->setVisible(flags && flags[i]);
}

// ---- Supplied sprites' value pictures.

void PaylineSprites::SetBitmap(Qor::mSprite* sprite, int value, char art) const
{
    if (!sprite)
        return;
    CSlotSuitcase* archiveNow = archiveAt(short(archive), art);
    if (!archiveNow)
        return;
    // With one value per picture, each value has its own entry; otherwise the values share the
    // picture at firstEntry.
    Qor::mBitmap* b = archiveNow->loadBitmap(firstEntry + (perPicture == 1 ? value : 0), true);
    if (!b)
        return;
    Qor::mRect<short> cell;
    bool cut = perPicture > 1;
    if (cut) {
        short w = short(b->getSize().width / perPicture);
        // For 10 cells in a picture 200 wide, value 3 with offset -1 is the cell at x 40. The
        // 64-bit sum can't overflow, whatever offset the script gave.
        int64_t x = (int64_t(value) + imageOffset) * w;
        // A cell the script's offset puts outside the picture shows nothing.
        if (x < 0 || x + w > b->getSize().width) {
            b->release();
            return;
        }
        cell = Qor::mRect<short>(short(x), 0, w, b->getSize().height);
    }
    CSlotSprite* own = CSlotSprite::Find(short(sprite->getId()));
    // If the id leads back to this very sprite, it is a CSlotSprite, and the bitmap is set through
    // that type's own setBitmap.
    if (own == sprite)
        own->setBitmap(b, cut ? &cell : nullptr);
    else
        sprite->setBitmap(b, cut ? &cell : nullptr);
    b->release();
}

// ---- The display of the built machine.

void recreatePayLineDisplay(SlotsSession& session, char art, int rez)
{
    bool shown[kMaxPayLines] = {};
    int32_t values[kMaxPayLines] = {};
    sessionParts& p = session.parts;
    // The marks are copied out before the old display is deleted. The session's pointer is emptied
    // first, so it stays null if the checks below end the rebuild.
    if (payLines* was = std::exchange(p.paylines, nullptr)) {
        std::copy(std::begin(was->m_aShown), std::end(was->m_aShown), shown);
        std::copy(std::begin(was->m_aTagValues), std::end(was->m_aTagValues), values);
        delete was;
    }
    // A display needs a first sprite id and two reels to measure the grid by.
    tag_SLOTS_MACHINEINFO_LOC const* layout = session.machinfo();
    if (!layout || layout->payLineLayerId == 0 || reelCount(session) < 2)
        return;
    char letter = char(resolveArt(art));
    // Turns the art letter into the size index that the tables and payLinesLayout use.
    int size = letter == '1' ? 2 : letter == '8' ? 1 : 0;
    // The id goes through 16 bits unsigned, so a negative short isn't widened into a huge number:
    // -1 becomes 65535.
    payLines* made = new payLines(session, uint32_t(uint16_t(layout->payLineLayerId)), layout->payLineLayerPriority,
                                  size, layout->MachineID, letter, Qor::mPoint<short>());
    mpoint<short> origin;
    TranslatePosition(origin, letter, rez);
    mpoint<short> off = CSlotSprite::GetOffset();
    p.paylines = made;
    // The display was built at origin 0, so its sprites and layer get their real place here,
    // before the saved marks are shown again.
    made->setOrigin(Qor::mPoint<short>(short(origin.x + off.x), short(origin.y + off.y)));
    made->showPayLines(shown, kMaxPayLines, true);
    made->showPayTags(values, kMaxPayLines);
}

bool setPayLineOrigin(mpoint<short> const& origin)
{
    payLines* d = payLineDisplay();
    if (!d)
        return false;
    d->setOrigin(origin.qor());
    return true;
}

void clearPayLineDisplay()
{
    // The lines are hidden before the supplied ids are cleared, because hiding the script's line
    // sprites needs those ids.
    if (payLines* d = payLineDisplay())
        d->showPayLines(nullptr, kMaxPayLines, true);
    if (sessionParts* p = currentParts())
        p->paylineSprites.clear();
    CCoinSprite::DeleteAll();
}

void deletePayLineDisplay()
{
    if (sessionParts* p = currentParts())
        delete std::exchange(p->paylines, nullptr);
    CCoinSprite::DeleteAll();
}

void reelSeam::clearWins()
{
    clearPayLineDisplay();
}
void reelSeam::recreatePaylines(SlotsSession& session, char art, int rez)
{
    recreatePayLineDisplay(session, art, rez);
}
bool reelSeam::setPaylineOrigin(mpoint<short> const& origin)
{
    return setPayLineOrigin(origin);
}
void reelSeam::hidePaylines()
{
    // Takes away only the lines. Unlike clearWins it keeps the supplied sprite ids and the coins.
    if (payLines* d = payLineDisplay())
        d->showPayLines(nullptr, kMaxPayLines, true);
}

} // namespace slotsClientNS
