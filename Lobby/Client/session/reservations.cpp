// Reservations the game modules hand over, kept per user in
// "Lobby/reservations.pref" and refreshed every minute while held, and the
// pace of pretty-name checks.
#include <ctime>
#include <memory>
#include <string>

#include "client.h"
#include "mIniFile.h"
#include "mTimer.h"

namespace lobbyClientNS {

std::string* theResStr = nullptr;
Qor::mTimer* resStrTimer = nullptr;
Qor::mTimer* pnTimer = nullptr;
std::uint32_t lastPrettyNameCheck = 0;

namespace {

char const* const kReservationFile = "Lobby/reservations.pref";
constexpr std::int64_t kReservationLife = 3599; // seconds
constexpr std::uint32_t kPrettyNamePace = 4000; // ms
constexpr unsigned char kStoredTab = 0xEA;

class reservationStringTimer : public Qor::mTimer {
public:
    reservationStringTimer() : mTimer(60000, true, nullptr) {}
    void timerPopped(std::uint32_t) override
    {
        if (client && theResStr) {
            std::string copy = *theResStr;
            Client::saveReservationString(copy.c_str(), client->playerName());
        }
    }
};

class prettyNameTimer : public Qor::mTimer {
public:
    explicit prettyNameTimer(std::uint32_t wait) : mTimer(wait, true, nullptr) {}
    void timerPopped(std::uint32_t) override
    {
        if (client && client->checkNextPrettyName())
            lastPrettyNameCheck = Qor::mTimer::getCurTime();
        cancel();
        pnTimer = nullptr;
    }
};

std::string replaced(std::string s, char from, char to)
{
    for (char& c : s)
        if (c == from)
            c = to;
    return s;
}

} // namespace

std::int64_t systemTime()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

void Client::saveReservationString(char const* text, char const* user)
{
    if (!text || !*text)
        return;
    if (!theResStr)
        theResStr = new std::string;
    *theResStr = text;
    {
        Qor::mIniFile file(kReservationFile);
        file.setStr(user, "reservation", replaced(text, '\t', static_cast<char>(kStoredTab)).c_str());
        file.setStr(user, "time", std::to_string(seams().wallClock()).c_str());
    }
    if (!resStrTimer)
        resStrTimer = new reservationStringTimer;
}

bool Client::getReservationString(char const* user, std::string* out)
{
    Qor::mIniFile file(kReservationFile);
    std::int64_t stored = std::strtoll(file.getStr(user, "time", "0"), nullptr, 10);
    if (seams().wallClock() - stored > kReservationLife) {
        out->clear();
        return false;
    }
    *out += replaced(file.getStr(user, "reservation", ""), static_cast<char>(kStoredTab), '\t');
    return true;
}

void Client::freeReservationString(char const* user, bool erase)
{
    if (erase) {
        // While the lobby cannot be reached the stored reservation stays, so
        // that the next connection can still claim it.
        // Only a reservation that is there is cleared: a user who never held
        // one (a refused login, say) gets no section.
        if (!lobbyConnectionFailed) {
            Qor::mIniFile file(kReservationFile);
            if (*file.getStr(user, "reservation", "") || std::string(file.getStr(user, "time", "0")) != "0") {
                file.setStr(user, "reservation", "");
                file.setStr(user, "time", "0");
            }
        }
        delete theResStr;
        theResStr = nullptr;
    }
    if (resStrTimer) {
        resStrTimer->cancel();
        resStrTimer = nullptr;
    }
}

int checkPrettyNames()
{
    std::uint32_t now = Qor::mTimer::getCurTime();
    if (client && lastPrettyNameCheck < now - kPrettyNamePace) {
        client->checkNextPrettyName();
        lastPrettyNameCheck = now;
        return 1;
    }
    if (!pnTimer) {
        std::uint32_t wait = lastPrettyNameCheck - now + kPrettyNamePace;
        pnTimer = new prettyNameTimer(wait > kPrettyNamePace ? kPrettyNamePace : wait);
    }
    return 1;
}

} // namespace lobbyClientNS
