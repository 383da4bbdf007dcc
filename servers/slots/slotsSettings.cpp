// The operator's settings of the slots server that come as text: read and
// checked once at start.
#include "slotsSettings.h"

#include <algorithm>

#include "srvEnv.h"
#include "srvText.h"

namespace QV_SERVER_NS {

namespace {

// A whole number of at most 15 digits, or nothing.
bool readWhole(const std::string& text, int64_t& out)
{
    // Fifteen digits stay below 10^15, far inside int64_t, so the loop needs no overflow check.
    // Signs, inner spaces and decimal points fail the digit test.
    if (text.empty() || text.size() > 15)
        return false;
    int64_t v = 0;
    for (char c : text) {
        if (!srvIsDigit(c))
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// "1, 5, 25": known denominations, each once, in the order of the known list.
bool readDenominations(const std::string& text, std::vector<int32_t>& out)
{
    std::vector<int32_t> chosen;
    size_t at = 0;
    // The test is <= so that a trailing comma still yields a last, empty item: "1,5," is refused,
    // not read as "1,5". After the final item, at becomes size + 1 and the loop ends.
    while (at <= text.size()) {
        size_t end = std::min(text.find(',', at), text.size());
        std::string item = text.substr(at, end - at);
        // An item of spaces alone is erased whole here; the next erase then starts at npos + 1,
        // which wraps to 0, and readWhole refuses the empty text.
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        int64_t v = 0;
        if (!readWhole(item, v))
            return false;
        const auto& known = betLimits::knownDenominations();
        // Compared at 64 bits before the cast below: 4294967297 would narrow to 1 and pass as a
        // known denomination.
        if (std::find(known.begin(), known.end(), v) == known.end())
            return false;
        chosen.push_back(int32_t(v));
        at = end + 1;
    }
    std::vector<int32_t> ordered;
    // Walking the known list sorts the choice and drops repeats: "25, 1, 25" gives {1, 25}.
    for (int32_t d : betLimits::knownDenominations())
        if (std::find(chosen.begin(), chosen.end(), d) != chosen.end())
            ordered.push_back(d);
    out = ordered;
    return true;
}

void warn(const char* key, const std::string& text, const char* wanted)
{
    srvLog("WARNING: SlotsServ %s = \"%s\" ignored (%s).", key, srvOneLine(text).c_str(), wanted);
}

} // namespace

const std::vector<int32_t>& betLimits::knownDenominations()
{
    // The warning for denominations in readOperatorSettings spells out these same values, so a
    // change here needs one there.
    static const std::vector<int32_t> known = {1,  2,  3,  4,   5,   6,    7,    8,    9,
                                               10, 25, 50, 100, 500, 1000, 2000, 5000, 10000};
    return known;
}

bool betLimits::offers(int32_t denomination) const
{
    return std::find(denominations.begin(), denominations.end(), denomination) != denominations.end();
}

bool betLimits::allowsSpin(int64_t credits, int32_t denomination) const
{
    // The product is 64-bit because credits is. With a bound of 500 at denomination 25, 20 credits
    // pass and 21 (525) do not. A free spin, charged 0, still needs an offered denomination.
    return offers(denomination) && (maxBetCents <= 0 || credits * denomination <= maxBetCents);
}

void readOperatorSettings(slotsSettings& s, const std::string& lineBytes, const std::string& windowBytes,
                          const std::string& logChat, const std::string& denominations, const std::string& maxBetCents)
{
    if (!srvReadByteBound(lineBytes, 1, srvChatBounds::kMostBytes, s.chat.lineBytes))
        warn("chatLineBytes", lineBytes, "not a number of bytes from 1 to 1048576");
    if (!srvReadByteBound(windowBytes, 1, srvChatBounds::kMostBytes, s.chat.windowBytes))
        warn("chatWindowBytes", windowBytes, "not a number of bytes from 1 to 1048576");
    if (logChat == "1" || logChat == "0")
        s.logChat = logChat == "1";
    else if (!logChat.empty())
        warn("logChat", logChat, "not 0 or 1");
    // The list is replaced only after every item has passed, so one bad item keeps the whole
    // default.
    if (!denominations.empty() && !readDenominations(denominations, s.bets.denominations))
        warn("denominations", denominations, "not a comma list of 1-10, 25, 50, 100, 500, 1000, 2000, 5000, 10000");
    int64_t bound = 0;
    // An unset key fails readWhole too, and the check below keeps it from warning.
    if (readWhole(maxBetCents, bound))
        s.bets.maxBetCents = bound;
    else if (!maxBetCents.empty())
        warn("maxBetCents", maxBetCents, "not a whole number of cents; 0 for no bound");
}

} // namespace QV_SERVER_NS
