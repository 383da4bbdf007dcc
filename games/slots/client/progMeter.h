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
#include "slotSprite.h"

namespace slotsClientNS {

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

    explicit CProgressiveBar(tag_SLOTS_PROGRESSIVEBARINFO const& info);
    ~CProgressiveBar() override;

    double getJackpot(uint32_t now);
    void setJackpot(double amount);
    void start();
    void restart();
    void restartFrom(int32_t cents);
    void stoprestart(int32_t cents);
    void stop(int32_t cents);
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
    double m_amount = 0;
    double m_base = 0;
    int32_t m_rate = 5;
    uint32_t m_startTime = 0;
    int32_t m_stopAt = 0;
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

// Whole cents of a dollar amount, truncated toward zero. Amounts held in
// doubles sit a hair below their cent (1,236.99 is 1236.9899...), so the
// cent they were meant as counts.
int32_t centsOf(double dollars);

// The running session's main meter: null without a session or when the
// machine has none.
CProgressiveBar* mainMeter();

// Set-up: a meter for each of the layout's, the main one started when the
// layout has exactly one in seven-picture mode.
void buildProgressiveMeters(tag_SLOTS_MACHINEINFO const& layout);
// Set-up and session end: the main meter goes.
void deleteProgressiveMeter();

} // namespace slotsClientNS
