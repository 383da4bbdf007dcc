// Reservations the game modules hand over, kept per user in
// "Lobby/reservations.pref" and refreshed every minute while held.
#include <ctime>
#include <memory>
#include <string>

#include "client.h"
#include "mIniFile.h"
#include "mTimer.h"
#include "runState.h"

namespace lobbyClientNS {

namespace {

char const* const kReservationFile = "Lobby/reservations.pref";
constexpr std::int64_t kReservationLife = 3599; // seconds
constexpr unsigned char kStoredTab = 0xEA;

// Refreshes the held reservation on file for the player it was saved for;
// the end of that player's session ends the refresh.
class reservationStringTimer : public Qor::mTimer {
public:
    explicit reservationStringTimer(char const* player) : mTimer(60000, true, nullptr), user(player) {}
    void timerPopped(std::uint32_t) override
    {
        if (run().reservation) {
            std::string copy = *run().reservation;
            Client::saveReservationString(copy.c_str(), user.c_str());
        }
    }

private:
    std::string user;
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
    lobbyClientNS::run().reservation = std::make_unique<std::string>(text);
    {
        Qor::mIniFile file(kReservationFile);
        file.setStr(user, "reservation", replaced(text, '\t', static_cast<char>(kStoredTab)).c_str());
        file.setStr(user, "time", std::to_string(lobbyClientNS::seams().wallClock()).c_str());
    }
    if (!lobbyClientNS::run().reservationRefresh)
        lobbyClientNS::run().reservationRefresh = new reservationStringTimer(user);
}

bool Client::getReservationString(char const* user, std::string* out)
{
    Qor::mIniFile file(kReservationFile);
    std::int64_t stored = std::strtoll(file.getStr(user, "time", "0"), nullptr, 10);
    if (lobbyClientNS::seams().wallClock() - stored > kReservationLife) {
        out->clear();
        return false;
    }
    *out += replaced(file.getStr(user, "reservation", ""), static_cast<char>(kStoredTab), '\t');
    return true;
}

void Client::freeReservationString(char const* user, bool erase, bool keepOnFile)
{
    if (erase) {
        // While the lobby cannot be reached the stored reservation stays, so
        // that the next connection can still claim it.
        // Only a reservation that is there is cleared: a user who never held
        // one (a refused login, say) gets no section.
        if (!keepOnFile) {
            Qor::mIniFile file(kReservationFile);
            if (*file.getStr(user, "reservation", "") || std::string(file.getStr(user, "time", "0")) != "0") {
                file.setStr(user, "reservation", "");
                file.setStr(user, "time", "0");
            }
        }
        lobbyClientNS::run().reservation.reset();
    }
    if (lobbyClientNS::run().reservationRefresh) {
        lobbyClientNS::run().reservationRefresh->cancel();
        lobbyClientNS::run().reservationRefresh = nullptr;
    }
}

std::string const* heldReservation()
{
    return run().reservation.get();
}

} // namespace lobbyClientNS
