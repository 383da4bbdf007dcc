// The selection dialog's money rules.
#include "machineMoney.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace slotsClientNS {

// Holds the stakes table and turns typed text into money, and money into credits, without keeping
// state between calls. The rows stand in rising order of cents, which chooseStake relies on when
// it falls back to a lower stake. The mask bits together make up kStakeBits, so a new row needs
// its bit there too. Amounts are held at kMostBankroll at each digit, so a long number stops at
// the limit instead of overflowing.
stakeRow const stakes_info[10] = {
    {"1c", 1, 1001, 0x0400},       {"5c", 5, 1006, 0x0001},     {"25c", 25, 1025, 0x0002},
    {"50c", 50, 1050, 0x0200},     {"$1", 100, 1100, 0x0004},   {"$5", 500, 1500, 0x0008},
    {"$10", 1000, 1501, 0x0800},   {"$20", 2000, 1502, 0x1000}, {"$50", 5000, 1503, 0x2000},
    {"$100", 10000, 1504, 0x4000},
};

namespace {

bool digit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A tenth of the most: ten times an amount above it is past the most.
constexpr Money kMostTenth = Money::cents(kMostBankroll.inCents() / 10);

// The amount with one more digit of whole dollars, held at the most.
Money withDollarDigit(Money amount, int digit)
{
    if (amount > kMostTenth)
        return kMostBankroll;
    // Digits arrive from the left: "1" gives 100 cents, and a following "2" gives 100 * 10 + 200 =
    // 1200.
    return std::min(amount * 10 + Money::cents(100 * digit), kMostBankroll);
}

Money withCents(Money amount, int cents)
{
    return std::min(amount + Money::cents(cents), kMostBankroll);
}

// Characters that count as digits for the caret: all but "$", "," and ".".
bool counts(char c)
{
    return c != '$' && c != ',' && c != '.';
}

} // namespace

std::string filterBankrollText(std::string const& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < 120; ++i) {
        char c = text[i];
        // The zero character is ruled out first because strchr would find it as the end of the
        // set.
        if ((c == '$' && i == 0) || (c && std::strchr("0123456789,.", c)))
            out += c;
    }
    return out;
}

bankrollValue parseBankroll(std::string const& text)
{
    bankrollValue v;
    // Reading starts at the first "$" wherever it stands, so what comes before it is ignored;
    // without one, the text is skipped up to its first digit.
    std::size_t i = text.find('$');
    if (i == std::string::npos)
        i = 0;
    while (i < text.size() && !digit(text[i])) {
        if (text[i] == '$') {
            v.hadDollar = true;
            ++i;
            while (i < text.size() && text[i] == ' ')
                ++i;
            break;
        }
        ++i;
    }
    if (i >= text.size() || !digit(text[i]))
        return v;
    Money amount;
    for (; i < text.size() && text[i] != '.'; ++i) {
        char c = text[i];
        if (c == ',')
            continue;
        if (!digit(c))
            return bankrollValue{Money(), v.hadDollar};
        amount = withDollarDigit(amount, c - '0');
    }
    // The first digit after the point counts tens of cents, so "1.5" reads as 150. Digits past the
    // second are not read: "1.239" gives 123.
    if (i + 1 < text.size() && digit(text[i + 1])) {
        amount = withCents(amount, 10 * (text[i + 1] - '0'));
        if (i + 2 < text.size() && digit(text[i + 2]))
            amount = withCents(amount, text[i + 2] - '0');
    }
    v.amount = amount;
    return v;
}

int caretForNewText(std::string const& old, std::string const& next, int caret)
{
    caret = std::clamp(caret, 0, int(old.size()));
    if (caret == 0 && (old.empty() || old[0] != '$'))
        return std::min(1, int(next.size()));
    if (caret < int(old.size()) && old[std::size_t(caret)] == '.') {
        std::size_t dot = next.find('.');
        if (dot != std::string::npos)
            return int(dot);
    }
    int before = 0;
    for (int i = 0; i < caret; ++i)
        before += counts(old[std::size_t(i)]);
    int at = 0, seen = 0;
    // Steps through the new text until as many digits are passed as stood before the caret. With
    // the caret at the end of "$1234" there are four, so in "$1,234" it lands at 6, behind the 4.
    while (at < int(next.size()) && seen < before)
        seen += counts(next[std::size_t(at++)]);
    return at;
}

std::vector<stakeRow const*> offeredStakes(uint32_t mask)
{
    std::vector<stakeRow const*> rows;
    for (stakeRow const& r : stakes_info)
        if (mask & r.maskBit)
            rows.push_back(&r);
    return rows;
}

int chooseStake(std::vector<stakeRow const*> const& rows, int currentCents, std::string const& rememberedText)
{
    if (rows.empty())
        return -1;
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (rows[std::size_t(i)]->cents == currentCents)
            return i;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rememberedText == rows[i]->text)
            return int(i);
    // With rows of 25, 100 and 500 cents and 300 current, this picks 100.
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (rows[std::size_t(i)]->cents < currentCents)
            return i;
    return 0;
}

int stakeValueOf(std::string const& text)
{
    for (stakeRow const& r : stakes_info)
        if (text == r.text)
            return r.cents;
    return 5;
}

int64_t creditsPaid(Money amount, int32_t stake)
{
    if (stake <= 0 || amount.negative())
        return 0;
    return amount.inCents() / stake;
}

int64_t creditsCovering(Money amount, int32_t stake)
{
    int64_t whole = creditsPaid(amount, stake);
    // The comparison adds one when a remainder is left: 99 cents at 25 pay 3 credits, worth 75, so
    // 4 are needed to cover them.
    return whole + (stake > 0 && Money::cents(whole) * stake < amount);
}

int32_t creditLimit(bankrollValue const& b, int32_t stake, Money inMachine)
{
    if (stake <= 0)
        return 0;
    Money const most = Money::cents(50000);
    int32_t limit = int32_t(creditsPaid(std::min(b.amount, most), stake));
    // The first limit counts at most $500 of the bankroll. With $1,000 at 25 cents that is 2000
    // credits, but $600 already in the machine raises it to 2400. A bankroll below the machine's
    // money gets no raise.
    if (inMachine > Money::cents(limit) * stake && b.amount >= inMachine)
        limit = int32_t(std::min<int64_t>(creditsCovering(inMachine, stake), INT32_MAX));
    return limit;
}

} // namespace slotsClientNS
