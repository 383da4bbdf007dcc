// The coin plate: the stake's words on the machine, placed clear of what
// the machine's layout sets there.
#include "coinPlate.h"

#include <mError.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "machineMoney.h"
#include "reelGeometry.h"
#include "clientLog.h"
#include "slotsSession.h"
#include "spriteUtil.h"
#include "textSprite.h"

namespace slotsClientNS {

namespace {

constexpr int kArtWidth = 800, kArtHeight = 600; // art '8', the art every machine has
constexpr int kStep = 4;                         // the places tried, every 4 pixels
constexpr int kGap = 4;                          // kept between the plate and what it must not cover
constexpr short kPlatePriority = 46;             // over the frame's trim and the name plate's row

bool meets(plateBox const& a, plateBox const& b, int gap)
{
    return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

bool clearOf(plateBox const& at, std::vector<plateBox> const& boxes, int gap)
{
    return std::none_of(boxes.begin(), boxes.end(), [&](plateBox const& b) { return meets(at, b, gap); });
}

// The plate's record: white on a dark plate with a margin, as the words
// display over the reels; placed at the art origin until its size is known.
tag_SLOTS_TEXTSPRITEINFO plateRecord()
{
    tag_SLOTS_TEXTSPRITEINFO t{};
    t.sprite.suitcase = 0;
    t.sprite.entry = -1;
    t.sprite.spriteId = kCoinPlateId;
    t.sprite.priority = kPlatePriority;
    t.sprite.flags = lfText;
    const short layout[6] = {0, 0, 0, 14, 14, 14};
    std::copy(layout, layout + 6, t.layout);
    t.colors[0] = 0x262626; // fill
    t.colors[1] = 0xFFFFFF; // letters
    t.colors[2] = 0x262626; // behind the letters
    t.options = 0x400;      // a 10-pixel margin
    t.format = nullptr;
    return t;
}

// What the plate must not cover, and the trim it had rather not, in the
// art's pixels.
void machineBoxes(CSlotSprite const* plate, std::vector<plateBox>& hard, std::vector<plateBox>& soft, plateBox& near)
{
    const mpoint<short> offset = CSlotSprite::GetOffset();
    bool titled = false;
    for (auto const& [id, s] : *CSlotSprite::spriteMap()) {
        if (s == plate || !s->isVisible())
            continue;
        const Qor::mRect<short> b = s->getBounds();
        if (b.isEmpty())
            continue;
        const plateBox box{b.x - offset.x, b.y - offset.y, b.width, b.height};
        if (s->getPriority() == 0 && s->m_origin[1].x == 0 && s->m_origin[1].y == 0)
            continue;                        // the backdrop
        const bool own = s->m_suitcase == 1; // the machine's name plates and edges
        if ((s->m_layoutFlags & (lfButton | lfNumber | lfMeter | lfText)) || own)
            hard.push_back(box);
        else
            soft.push_back(box);
        if (id == 99) { // the title plate over the reels
            near = box;
            titled = true;
        }
    }
    // The reel windows, as the layout places them on the art.
    plateBox reels{INT_MAX, INT_MAX, 0, 0};
    int right = INT_MIN;
    for (int r = 0; r < reelCount(session()); ++r) {
        mpoint<short> origin;
        msize<short> window;
        if (!reelWindow(session(), r, '8', 2, origin, window))
            continue;
        hard.push_back({origin.x, origin.y, window.width, window.height});
        reels.x = std::min<int>(reels.x, origin.x);
        reels.y = std::min<int>(reels.y, origin.y);
        right = std::max(right, origin.x + window.width);
    }
    if (!titled && right > INT_MIN)
        near = {reels.x, reels.y, right - reels.x, 0};
}

} // namespace

std::string coinPlateText(int32_t cents)
{
    for (stakeRow const& r : stakes_info)
        if (r.cents == cents)
            return std::string("COIN ") + r.text;
    return "";
}

bool findPlatePlace(int w, int h, int artW, int artH, std::vector<plateBox> const& hard,
                    std::vector<plateBox> const& soft, plateBox const& near, int gap, plateBox& at)
{
    const int cx = near.x + near.w, cy = near.y; // the corner the plate is looked for from
    for (bool trimToo : {false, true}) {
        long best = LONG_MAX;
        bool found = false;
        for (int y = std::max(near.y, 0); y + h <= artH; y += kStep)
            for (int x = 0; x + w <= artW; x += kStep) {
                const plateBox p{x, y, w, h};
                if (!clearOf(p, hard, gap) || (!trimToo && !clearOf(p, soft, 0)))
                    continue;
                const long dx = std::labs(long(x + w) - cx), dy = std::labs(long(y + h) - cy);
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    at = p;
                    found = true;
                }
            }
        if (found)
            return true;
    }
    return false;
}

void showCoinPlate()
{
    SlotsSession* s = currentSession();
    if (!s || !CSlotSprite::spriteMap() || !currentMachinfo())
        return;
    const std::string text = s->userinfo.wordsBound() ? coinPlateText(s->userinfo.denomination()) : "";
    auto* plate = dynamic_cast<CTextSprite*>(CSlotSprite::Find(kCoinPlateId));
    if (plate && plate->m_text == text)
        return;
    delete plate;
    plate = nullptr;
    if (text.empty())
        return;
    plate = new CTextSprite(session(), plateRecord());
    plate->setText(text.c_str());
    const Qor::mRect<short> size = plate->getBounds();
    std::vector<plateBox> hard, soft;
    plateBox near{kArtWidth, 0, 0, 0};
    machineBoxes(plate, hard, soft, near);
    plateBox at;
    if (!findPlatePlace(size.width, size.height, kArtWidth, kArtHeight, hard, soft, near, kGap, at)) {
        clientLog("The coin plate finds no room on machine %d", int(s->userinfo.machineId));
        delete plate;
        return;
    }
    // The art of '6' and '1' is that of '8' scaled (as the layouts' origins).
    plate->m_origin[0] = mpoint<short>(short(at.x * 4 / 5), short(at.y * 4 / 5));
    plate->m_origin[1] = mpoint<short>(short(at.x), short(at.y));
    plate->m_origin[2] = mpoint<short>(short(at.x * 8 / 5), short(at.y * 8 / 5));
    plate->setPosition(plate->GetOrigin(char(currentArtWord()), 2).qor());
}

} // namespace slotsClientNS
