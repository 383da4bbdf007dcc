// The progressive-jackpot meter: building its sprites, the running amount
// and the rolling digits.
#include "progMeter.h"

#include <mError.h>
#include <mTimer.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "sessionSeams.h"
#include "slotSuitcase.h"
#include "slotsSession.h"

namespace slotsClientNS {

CProgressiveBar* mainMeter()
{
    sessionParts const* p = currentParts();
    return p ? p->progbar : nullptr;
}

namespace {

constexpr int kVariants = 3;
// Seven-picture mode: the digit strips and separators of each variant and the point.
constexpr int kStripEntry[kVariants] = {1, 2, 0};
constexpr int kSeparatorEntry[kVariants] = {4, 5, 3};
constexpr int kPointEntry = 6;
// Single-picture mode: the cells of the point and the dollar sign.
constexpr int kPointCell = 12, kDollarCell = 13;
// The meter's captioned panel, after the seven pictures.
constexpr int kPanelEntry = 7;
// An amount the eleven digits can hold; anything outside shows as its bound.
constexpr qvMoney::Money kLargestAmount = qvMoney::Money::cents(99999999999999);
constexpr int64_t kHundredthsPerCent = 100;

uint32_t clockNow()
{
    return Qor::mTimer::getCurTime();
}

short widthOf(Qor::mBitmap* b)
{
    return b ? b->getSize().width : short(0);
}
short heightOf(Qor::mBitmap* b)
{
    return b ? b->getSize().height : short(0);
}

// The digits the meter reads: the whole dollars (at least "0"), then two
// digits of cents and two of hundredths of a cent.
std::string amountDigits(meterAmount amount)
{
    if (amount.cents.negative())
        amount = meterAmount{};
    if (amount.cents > kLargestAmount)
        amount = meterAmount{kLargestAmount, 0};
    int64_t const cents = amount.cents.inCents();
    char text[32];
    std::snprintf(text, sizeof text, "%lld%02lld%02d", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100), int(amount.hundredths));
    return text;
}

} // namespace

meterAmount meterAmount::plusHundredths(int64_t more) const
{
    int64_t const sum = hundredths + more;
    int64_t wholeCents = sum / kHundredthsPerCent, rest = sum % kHundredthsPerCent;
    if (rest < 0) {
        rest += kHundredthsPerCent;
        --wholeCents;
    }
    return meterAmount{cents + qvMoney::Money::cents(wholeCents), int32_t(rest)};
}

int32_t scriptWordOf(qvMoney::Money amount)
{
    if (std::optional<int32_t> word = amount.toInt32())
        return *word;
    return amount.negative() ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

// ---- Digits.

CProgressiveBar::CDigit::CDigit(Qor::mBitmap* strip, int prio, long spriteNumber, mpoint<short> const& at)
    : Qor::mSprite(uint32_t(spriteNumber), strip, nullptr)
{
    setPriority(short(prio));
    setPosition(at.qor());
    if (Qor::mDisplay* d = clientDisplay())
        setParent(d);
    setVisible(true);
}

void CProgressiveBar::CDigit::SetClip(mrect<short> const& r)
{
    Qor::mRect<short> q = r.qor();
    setBitmap(getBitmap(), &q);
}

CProgressiveBar::CPanel::CPanel(Qor::mBitmap* picture, int prio, mpoint<short> const& at)
    : Qor::mSprite(uint32_t(-1), picture, nullptr)
{
    setPriority(short(prio));
    setPosition(at.qor());
    if (Qor::mDisplay* d = clientDisplay())
        setParent(d);
    setVisible(true);
}

// ---- The meter.

struct CProgressiveBar::images {
    Qor::mBitmap* strip[kVariants] = {};
    Qor::mBitmap* separator[kVariants] = {};
    Qor::mBitmap* point = nullptr;
    int H = 0, V = 0, G = 0, W = 0;
    ~images()
    {
        for (int i = 0; i < kVariants; ++i) {
            if (strip[i])
                strip[i]->release();
            if (separator[i])
                separator[i]->release();
        }
        if (point)
            point->release();
    }
};

CProgressiveBar::CProgressiveBar(SlotsSession& session, tag_SLOTS_PROGRESSIVEBARINFO const& info)
    : CSlotSprite(session, nullptr, info.sprite)
{
    m_image = info.sprite.entry;
    for (int i = 0; i < 3; ++i) {
        m_boxWidth[i] = info.layout[i];
        m_digitHeight[i] = info.layout[3 + i];
        m_top[i] = info.layout[6 + i];
    }
    if (singleImage()) {
        m_rate = 1;
        m_relayout = true;
    }
    m_amount = m_base = meterAmount{qvMoney::Money::cents(info.startAmount)};
    m_startTime = clockNow();
    Reload(char(currentArtWord()), 2);
}

CProgressiveBar::~CProgressiveBar()
{
    stop(qvMoney::Money());
    CIdleDisp::RemTimer(ownParts(), this);
    if (ownParts().progbar == this)
        ownParts().progbar = nullptr;
    for (Qor::mSprite* s : m_pSprites)
        delete s;
}

int CProgressiveBar::GetDigitVSpace(char art) const
{
    if (singleImage())
        return 0;
    return art == '1' ? 13 : art == '8' ? 11 : 9;
}

qvMoney::Money CProgressiveBar::getJackpot(uint32_t now)
{
    // The rate is cents a second: a millisecond grows the amount by a
    // tenth of the rate in hundredths of a cent.
    if (m_running)
        m_amount = m_base.plusHundredths(int64_t(uint32_t(now - m_startTime)) * m_rate / 10);
    return m_amount.cents;
}

void CProgressiveBar::setJackpot(qvMoney::Money amount, int32_t hundredths)
{
    m_amount = m_base = meterAmount{amount}.plusHundredths(hundredths);
    m_startTime = clockNow();
    m_stopAt = qvMoney::Money();
}

void CProgressiveBar::start()
{
    if (m_running)
        return;
    m_stopAt = qvMoney::Money();
    m_base = m_amount;
    m_startTime = clockNow();
    m_running = true;
    CheckIdle();
}

void CProgressiveBar::restart()
{
    if (m_running)
        return;
    m_stopAt = qvMoney::Money();
    m_running = true;
    CheckIdle();
}

void CProgressiveBar::restartFrom(qvMoney::Money amount)
{
    m_stopAt = qvMoney::Money();
    m_running = true;
    m_base = meterAmount{amount};
    m_startTime = clockNow();
    CheckIdle();
}

void CProgressiveBar::stoprestart(qvMoney::Money amount)
{
    m_running = false;
    m_base = meterAmount{amount};
    m_startTime = clockNow();
    CheckIdle();
}

void CProgressiveBar::stop(qvMoney::Money amount)
{
    if (amount == qvMoney::Money()) {
        m_running = false;
    } else if (m_running) {
        m_stopAt = std::max(amount, m_amount.cents + qvMoney::Money::cents(1));
    }
    CheckIdle();
}

void CProgressiveBar::CheckIdle()
{
    if (m_idleOn == m_running)
        return;
    m_idleOn = m_running;
    if (m_idleOn)
        CIdleDisp::AddTimer(ownParts(), tickPeriod(), this);
    else
        CIdleDisp::RemTimer(ownParts(), this);
}

int CProgressiveBar::tickPeriod() const
{
    // The lowest digit slides one pixel in 1000 / (rate x height) ms: the
    // meter looks no more often than that, and at most kFastestTicks times
    // a second. Each look wakes the program and redraws a digit; at 25 a
    // second a machine at rest cost over 1.5 % of a core on a display
    // without a GPU, at 10 about 0.5 %, and a figure growing 5 cents a
    // second still reads as rolling.
    constexpr int kFastestTicks = 10;
    int const pixelsPerSecond = std::abs(m_rate) * std::max(1, GetDigitHeight(char(currentArtWord())));
    return std::clamp(pixelsPerSecond > 0 ? 1000 / pixelsPerSecond : 1000, 1000 / kFastestTicks, 1000);
}

bool CProgressiveBar::OnTimeUp(uint32_t now)
{
    if (m_running) {
        getJackpot(now);
        if (m_stopAt != qvMoney::Money() && m_stopAt <= m_amount.cents) {
            m_amount = meterAmount{m_stopAt};
            stop(qvMoney::Money());
        }
    }
    ShowJackpot(now);
    return true;
}

// ---- Building.

void CProgressiveBar::Reload(char art, int rez)
{
    (void)rez; // the meter always lays out for 800x600 positions
    m_reloadArt = art;
    char letter = char(resolveArt(art));
    images im;
    if (singleImage()) {
        im.strip[0] = loadEntry(m_suitcase, m_image, letter, true);
    } else {
        for (int i = 0; i < kVariants; ++i) {
            im.strip[i] = loadEntry(m_suitcase, kStripEntry[i], letter, true);
            im.separator[i] = loadEntry(m_suitcase, kSeparatorEntry[i], letter, true);
        }
        im.point = loadEntry(m_suitcase, kPointEntry, letter, true);
        im.G = 4;
    }
    im.H = GetDigitHeight(letter);
    im.V = GetDigitVSpace(letter);
    im.W = GetWidth(letter);
    bool first = m_pDigits.empty();
    // A rebuild puts the sprites back on their unshifted places: a single
    // picture's row is centred again at the next display.
    if (singleImage())
        m_relayout = true;
    if (first)
        m_pDigits.assign(size_t(m_nDigits) + 1, nullptr);
    placeDigits(im, letter, first);
    Qor::mBitmap* panel = loadEntry(m_suitcase, kPanelEntry, letter, true);
    placePanel(panel, letter);
    if (panel)
        panel->release();
    if (first) {
        ShowJackpot(0);
    } else {
        uint32_t now = clockNow();
        OnTimeUp(now);
        ShowJackpot(now);
    }
    CheckIdle();
    m_reloadArt = 0;
}

// The panel's top left lies kCaptionRoom above the meter's origin; an
// archive without the picture leaves the digits on the machine's art.
void CProgressiveBar::placePanel(Qor::mBitmap* picture, char art)
{
    if (!picture) {
        if (m_pPanel)
            m_pPanel->setVisible(false);
        return;
    }
    mpoint<short> o = GetOrigin(art, 2), off = GetOffset();
    mpoint<short> at(short(o.x + off.x), short(o.y + off.y - kCaptionRoom));
    if (!m_pPanel) {
        m_pPanel = new CPanel(picture, getPriority() - 1, at);
        m_pSprites.push_back(m_pPanel);
    } else {
        m_pPanel->setBitmap(picture, nullptr);
        m_pPanel->setPosition(at.qor());
    }
    m_pPanel->setVisible(isVisible());
}

void CProgressiveBar::placeDigits(images const& im, char art, bool first)
{
    mpoint<short> o = GetOrigin(art, 2), off = GetOffset();
    short x = short(o.x + im.W - im.G - 5 + off.x), y = short(o.y + 9 + off.y);
    int variant = 0, sep = 0;
    for (int k = 0; k < m_nDigits; ++k) {
        x = short(x - widthOf(im.strip[0]));
        Qor::mBitmap* strip = singleImage() ? im.strip[0] : im.strip[variant % kVariants];
        if (first) {
            m_pDigits[size_t(k)] = new CDigit(strip, getPriority() + 3, -1, mpoint<short>(x, y));
            m_pSprites.push_back(m_pDigits[size_t(k)]);
        } else {
            m_pDigits[size_t(k)]->setBitmap(strip, nullptr);
            m_pDigits[size_t(k)]->setPosition(Qor::mPoint<short>(x, y));
        }
        x = short(x - im.G);
        if (k % 3 == 1) {
            ++variant;
            placeMark(im, variant, k == 1, sep, x, y, first);
        }
        ++variant;
    }
    if (singleImage()) {
        Qor::mBitmap* b = im.strip[0];
        if (first) {
            m_pDollar = new CDigit(b, getPriority() + 3, -1, mpoint<short>(x, y));
            m_pSprites.push_back(m_pDollar);
        } else {
            m_pDollar->setBitmap(b, nullptr);
        }
        int top = kDollarCell * im.H;
        int bottom = std::min(14 * im.H - im.V, int(heightOf(b)));
        Qor::mRect<short> cell(0, short(top), widthOf(b), short(std::max(0, bottom - top)));
        m_pDollar->setBitmap(b, &cell);
    }
}

// The decimal point after the second digit; a separator after the fifth
// and eighth when the art has them.
void CProgressiveBar::placeMark(images const& im, int variant, bool isPoint, int& sep, short& x, short y, bool first)
{
    Qor::mBitmap* point = singleImage() ? im.strip[0] : im.point;
    Qor::mBitmap* b = isPoint ? point : im.separator[variant % kVariants];
    if (!isPoint && !im.separator[0])
        return;
    x = short(x - widthOf(point));
    short my = singleImage() ? y : short(y + 1 + (im.H - im.V) - heightOf(b));
    if (isPoint) {
        if (singleImage()) {
            Qor::mRect<short> cell(0, short(kPointCell * im.H), widthOf(b), short(im.H - im.V));
            CSlotSprite::setBitmap(b, &cell);
        } else {
            CSlotSprite::setBitmap(b, nullptr);
        }
        placeDirect(Qor::mPoint<short>(x, my));
        if (first) {
            if (Qor::mDisplay* d = clientDisplay())
                setParent(d);
            CSlotSprite::setVisible(true);
        }
    } else if (sep < 3) {
        Qor::mSprite*& s = m_pSeparator[sep++];
        if (!s) {
            s = new CDigit(b, getPriority() + 3, -1, mpoint<short>(x, my));
            m_pSprites.push_back(s);
        } else {
            s->setBitmap(b, nullptr);
            s->setPosition(Qor::mPoint<short>(x, my));
        }
    }
    x = short(x - im.G);
}

// ---- Drawing the amount.

void CProgressiveBar::ShowJackpot(uint32_t now)
{
    m_shown.clear();
    if (m_pDigits.empty() || !m_pDigits[0])
        return;
    if (now == 0)
        now = clockNow();
    char art = m_reloadArt ? m_reloadArt : char(currentArtWord());
    int T = GetTop(art), H = GetDigitHeight(art), V = GetDigitVSpace(art);
    std::string s = amountDigits(m_amount);
    int n = int(s.size()) - 4;     // integer digits
    int count = int(s.size()) - 2; // digits shown
    // The hundredths of a cent past the lowest digit shown.
    int const f = (s[size_t(count)] - '0') * 10 + (s[size_t(count) + 1] - '0');
    // The meter looks at the clock at most ten times a second (tickPeriod):
    // a lowest digit sliding with the fraction of a cent, or a carry rolling
    // for a second, stands between two digits in most frames it is drawn
    // in, and a part digit reads as a wrong character (an open "c" for a 0). The
    // lowest digit steps whole cents, and a carry rolls over two looks.
    // A cent passes in 100 / rate seconds.
    uint32_t const centTime = m_rate != 0 ? uint32_t(10000 / std::abs(m_rate)) : 1000;
    auto R = std::min({centTime, 1000u, uint32_t(2 * tickPeriod())});
    bool seven = !singleImage();
    auto row = [&](int d) { return seven ? T + (9 - d) * H : (d == 9 ? 0 : T + d * H); };
    auto charAt = [&](int k) { return s[size_t(count - 1 - k)] - '0'; };
    short w = widthOf(m_pDigits[0]->getBitmap());
    int k = 0;
    for (; k < count && k < m_nDigits && m_pDigits[size_t(k)]; ++k) {
        CDigit* digit = m_pDigits[size_t(k)];
        int d = charAt(k);
        int y = row(d);
        if (k == 0) {
            if (d == 9 && f > 1)
                startCarry(now - uint32_t(f) * R / 100, s, count);
        } else if (int32_t(now - (digit->m_rollStart + R)) < 0) {
            // The part of the roll done, as the pixels slid of a cell.
            int slid = (m_stopAt != qvMoney::Money() && !m_running)
                           ? H
                           : int(int64_t(int32_t(now - digit->m_rollStart)) * H / int64_t(R));
            int from = digit->m_rollFrom;
            y = seven ? T + (9 - from) * H - slid : (from == 9 ? slid : T + from * H + slid);
        }
        digit->SetClip(mrect<short>(0, short(y), w, short(y + H - V)));
        m_shown.push_front(digit);
        if (k == 1)
            m_shown.push_front(this);
    }
    Qor::mPoint<short> dollarAt;
    for (int j = k; j < m_nDigits && m_pDigits[size_t(j)]; ++j) {
        if (j == k)
            dollarAt = m_pDigits[size_t(j)]->getPosition();
        m_pDigits[size_t(j)]->SetClip(mrect<short>(0, 0, w, 0));
    }
    showSeparators(n, dollarAt);
    if (m_relayout && m_pDollar) {
        m_pDollar->setPosition(dollarAt);
        m_shown.push_front(m_pDollar);
        if (m_shown.size() > 1) {
            m_relayout = false;
            relayoutRow(art);
        }
    }
}

// Separators at 4, 7 and 10 integer digits; the first hidden one may be
// where the dollar sign goes.
void CProgressiveBar::showSeparators(int integerDigits, Qor::mPoint<short>& dollarAt)
{
    bool hiddenSeen = false;
    for (int j = 0; j < 3; ++j) {
        Qor::mSprite* sep = m_pSeparator[j];
        if (!sep)
            continue;
        bool show = integerDigits - 3 - 3 * j > 0;
        sep->setVisible(show && isVisible());
        if (show) {
            m_shown.push_front(sep);
        } else if (!hiddenSeen) {
            hiddenSeen = true;
            if (sep->getPosition().x > dollarAt.x)
                dollarAt = sep->getPosition();
        }
    }
}

// The digits left of a carrying last digit roll from their value to the next.
void CProgressiveBar::startCarry(uint32_t t0, std::string const& s, int count)
{
    CDigit* left = m_nDigits > 1 ? m_pDigits[1] : nullptr;
    if (!left || int32_t(t0 - left->m_rollStart) <= 0)
        return;
    for (int j = 1; j < count && j < m_nDigits && m_pDigits[size_t(j)]; ++j) {
        char c = s[size_t(count - 1 - j)];
        m_pDigits[size_t(j)]->m_rollFrom = uint8_t(c - '0');
        m_pDigits[size_t(j)]->m_rollStart = t0;
        if (c != '9')
            break;
    }
}

// Single-picture mode: the row once centred in the meter's box.
void CProgressiveBar::relayoutRow(char art)
{
    Qor::mLayer* firstSprite = m_shown.front();
    Qor::mLayer* lastSprite = m_shown.back();
    int span = lastSprite->getPosition().x + lastSprite->getSize().width - firstSprite->getPosition().x;
    int shift = (GetWidth(art) - span) / 2;
    if (shift == 0)
        return;
    mpoint<short> o = GetOrigin(art, 2), off = GetOffset();
    int x = o.x + GetWidth(art) - shift - 5 + off.x;
    short y = short(o.y + 9 + off.y);
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        x -= (*it)->getSize().width;
        if (*it == this)
            placeDirect(Qor::mPoint<short>(short(x), y));
        else
            (*it)->setPosition(Qor::mPoint<short>(short(x), y));
    }
}

// ---- The sprite operations that carry the owned sprites along.

void CProgressiveBar::setVisible(bool v)
{
    CSlotSprite::setVisible(v);
    for (Qor::mSprite* s : m_shown)
        if (s != this)
            s->setVisible(v);
    if (m_pDollar)
        m_pDollar->setVisible(v);
    if (m_pPanel)
        m_pPanel->setVisible(v);
}

void CProgressiveBar::setPosition(Qor::mPoint<short> p)
{
    Qor::mPoint<short> was = getPosition();
    CSlotSprite::setPosition(p);
    Qor::mPoint<short> now = getPosition();
    if (now != was)
        for (Qor::mSprite* s : m_pSprites)
            s->move(now.x - was.x, now.y - was.y);
    CheckIdle();
}

short CProgressiveBar::setPriority(short p)
{
    int delta = p - getPriority();
    for (Qor::mSprite* s : m_pSprites)
        s->setPriority(short(s->getPriority() + delta));
    return CSlotSprite::setPriority(p);
}

// ---- Set-up.

void buildProgressiveMeters(SlotsSession& session, tag_SLOTS_MACHINEINFO const& layout)
{
    for (int i = 0; i < layout.nBars && layout.bars; ++i) {
        auto* bar = new CProgressiveBar(session, layout.bars[i]);
        if (!session.parts.progbar && layout.nBars == 1 && layout.bars[i].sprite.entry == -1) {
            session.jackpotStartTime = clockNow();
            session.parts.progbar = bar;
            bar->start();
        }
    }
}

void deleteProgressiveMeter()
{
    if (sessionParts* p = currentParts())
        delete std::exchange(p->progbar, nullptr);
}

// ---- The session's jackpot records.

bool sessionSeams::hasMeter()
{
    return mainMeter() != nullptr;
}

void sessionSeams::meterRun(bool on)
{
    CProgressiveBar* meter = mainMeter();
    if (!meter)
        return;
    if (on)
        meter->restart();
    else
        meter->stop(qvMoney::Money());
}

void sessionSeams::meterJackpot(tag_SLOTS_JPSTARTTIME const& r)
{
    CProgressiveBar* meter = mainMeter();
    if (!meter)
        return;
    meter->setJackpot(qvMoney::Money::cents(r.shownAmount));
    meter->ShowJackpot(0);
    meter->stoprestart(qvMoney::Money::cents(r.baseAmount));
}

void sessionSeams::meterOtherJackpot(tag_SLOTS_SOME1ELSEJP const& r)
{
    if (CProgressiveBar* meter = mainMeter())
        meter->restartFrom(qvMoney::Money::cents(r.amount));
}

} // namespace slotsClientNS
