// The initial texts of the text displays every machine family shows, by the
// display's sprite id. The client splits the attendant display's text at the
// byte 0x1A into its variants.
#pragma once

#include "srvNamespace.h"

namespace QV_SERVER_NS {

extern char g_creditLineWinText[]; // sprite 157
extern char g_playCoinsText[];     // sprite 156
extern char g_emptyText[];         // sprite 159
extern char g_attendantText[];     // sprite 158: six variants
extern char g_selectPatronText[];  // sprite 160

} // namespace QV_SERVER_NS
