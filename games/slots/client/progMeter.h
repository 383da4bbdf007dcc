// The progressive-jackpot meter: a dollar amount whose digits roll like a
// mechanical counter. The client extrapolates the amount from a base, a
// start time and a fixed rate and redraws it at the pace its lowest digit
// moves, at most 10 times a second, while it runs; the
// server's jackpot records and the machine script set, start, stop and
// restart it. The meter sprite shows the decimal point and owns one sprite
// per digit, the thousands separators and, with a single picture, the
// dollar sign.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "idleTimers.h"
#include "money.h"
#include "slotSprite.h"

namespace slotsClientNS {

// A meter's amount: whole cents and the hundredths of a cent it has grown
// past them, which slide the lowest digit from one cent to the next.
struct meterAmount {
    qvMoney::Money cents;
    int32_t hundredths = 0; // 0 to 99
    // The amount `more` hundredths of a cent on (fewer when negative).
    meterAmount plusHundredths(int64_t more) const;
    bool operator==(meterAmount const&) const = default;
};

class CProgressiveBar : public CSlotSprite, public CTimerListener {
public:
    // One digit: a vertical strip of digit cells, of which a part shows.
    class CDigit : public Qor::mSprite {
    public:
        CDigit(Qor::mBitmap* strip, int prio, long spriteNumber, mpoint<short> const& at);
        void SetClip(mrect<short> const& r);
        uint32_t m_rollStart = 0;
        uint8_t m_rollFrom = 0;
    };

    // The captioned panel the figure stands on: a well for the digits and
    // the meter's caption above them, drawn just under the meter.
    class CPanel : public Qor::mSprite {
    public:
        CPanel(Qor::mBitmap* picture, int prio, mpoint<short> const& at);
    };
    // How far (at 800x600) the panel reaches above the meter's origin.
    static constexpr short kCaptionRoom = 18;

    CProgressiveBar(SlotsSession& session, tag_SLOTS_PROGRESSIVEBARINFO const& info);
    ~CProgressiveBar() override;

    // The amount at `now` in whole cents (a running meter moves on to it).
    qvMoney::Money getJackpot(uint32_t now);
    void setJackpot(qvMoney::Money amount, int32_t hundredths = 0);
    void start();
    void restart();
    void restartFrom(qvMoney::Money amount);
    void stoprestart(qvMoney::Money amount);
    // 0: stops now; else a running meter stops once it reaches the amount,
    // at least one cent above what it shows.
    void stop(qvMoney::Money amount);
    void CheckIdle();
    // Milliseconds between the meter's looks at the clock while it runs.
    int tickPeriod() const;
    bool OnTimeUp(uint32_t now) override;
    void ShowJackpot(uint32_t now);

    void Reload(char art, int rez) override;
    void setVisible(bool v) override;
    void setPosition(Qor::mPoint<short> p) override;
    short setPriority(short p) override;

    int GetWidth(char art) const { return m_boxWidth[artIndex(art)]; }
    int GetDigitHeight(char art) const { return m_digitHeight[artIndex(art)]; }
    int GetTop(char art) const { return m_top[artIndex(art)]; }
    int GetDigitVSpace(char art) const;
    bool singleImage() const { return m_image != -1; }

    bool m_running = false;
    bool m_idleOn = false;
    bool m_relayout = false;
    char m_reloadArt = 0;
    int16_t m_boxWidth[3] = {};
    int16_t m_digitHeight[3] = {};
    int16_t m_top[3] = {};
    int16_t m_nDigits = 11;
    int16_t m_image = -1;
    std::vector<Qor::mSprite*> m_pSprites;
    meterAmount m_amount;
    meterAmount m_base;
    int32_t m_rate = 5; // cents a second
    uint32_t m_startTime = 0;
    qvMoney::Money m_stopAt;
    Qor::mSprite* m_pSeparator[3] = {};
    Qor::mSprite* m_pDollar = nullptr;
    CPanel* m_pPanel = nullptr;
    std::deque<Qor::mSprite*> m_shown;
    std::vector<CDigit*> m_pDigits; // right to left, null-terminated once built

private:
    struct images;
    void placeDigits(images const& im, char art, bool first);
    void placePanel(Qor::mBitmap* picture, char art);
    void placeMark(images const& im, int variant, bool isPoint, int& sep, short& x, short y, bool first);
    void startCarry(uint32_t t0, std::string const& digits, int count);
    void showSeparators(int integerDigits, Qor::mPoint<short>& dollarAt);
    void relayoutRow(char art);
};

// An amount in a script word: amounts past the word's range stop at its
// bounds.
int32_t scriptWordOf(qvMoney::Money amount);

// The running session's main meter: null without a session or when the
// machine has none.
CProgressiveBar* mainMeter();

// Set-up: a meter for each of the layout's, the main one started when the
// layout has exactly one in seven-picture mode.
void buildProgressiveMeters(SlotsSession& session, tag_SLOTS_MACHINEINFO const& layout);
// Set-up and session end: the main meter goes.
void deleteProgressiveMeter();

} // namespace slotsClientNS
