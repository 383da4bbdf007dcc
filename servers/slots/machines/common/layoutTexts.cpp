/*
 * Holds the starting texts of the displays as writable global arrays, which layoutRows.cpp sets as
 * the formats of its text rows.
 */
#include "layoutTexts.h"

namespace QV_SERVER_NS {

char g_creditLineWinText[] = "%i Credit Line Win";
char g_playCoinsText[] = "Play %i Coins";
char g_emptyText[] = "";
// The amount takes two integers, the second padded to two digits: 5 and 7 read $5.07. Keep each
// \x1A at the end of its literal, since a hex digit right after it would join the escape.
char g_attendantText[] =
    "Waiting for Attendant\x1A"
    "Winner paid $%i.%02i.\r\nAdded to player bankroll.\x1A"
    "Press one of the \"Spin\" buttons to select a diver\r\n(who will stand once selected) and start the game.\x1A"
    "Press one of the \"Spin\" buttons to select a platypus\r\n(who will stand once selected) and start the game.\x1A"
    "Press one of the \"Spin\" buttons to select a alien\r\n(who will stand once selected) and start the game.\x1A"
    "Press one of the \"Spin\" buttons to select a burglar\r\n(who will stand once selected) and start the game.\x1A"
    "Not enough credits:\r\nadd coins or lower the bet.";
char g_selectPatronText[] = "PLEASE SELECT A PATRON";

} // namespace QV_SERVER_NS
