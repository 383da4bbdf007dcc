/*
 * Words an entry's last refusal: rfFull gives the full-line sentence with the entry's own limit,
 * and every other value gives the one that opens with the refused character.
 */
#include "chatEntryWords.h"

#include "mEnhEditCtl.h"

namespace lobbyClientNS {

std::string chatRefusalLine(Qor::mEnhEditCtl const& entry)
{
    if (entry.lastRefusal() == Qor::mEnhEditCtl::rfFull)
        return "Your line is full: a chat line holds " + std::to_string(entry.getTextLimit()) +
               " characters. Send it with Return and go on in the next line.";
    return entry.refusedCharacterText() +
           " cannot be typed here: a chat line holds the letters of Western European languages (accented ones "
           "too), digits, spaces and signs.";
}

} // namespace lobbyClientNS
