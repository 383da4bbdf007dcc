// The smiley codes of chat lines and their pictures. The pictures live in
// the lobby's parts archive and are shared by every chat view: the first
// user loads them, the last one frees them.
#pragma once

#include <string>

#include "chatSmileys.h"

namespace lobbyClientNS {

// The run's state holds the pictures (null until loaded or when missing)
// and how many chat views use them: run().smileyImages, smileyRefCount.

// One more user; the first opens the archive and loads what it finds.
void loadSmileys();
// One user fewer; the last releases every picture.
void freeSmileys();

// The earliest code in text (ties go to the code listed first): `before`
// receives the text up to it, `index` its picture, and the result points
// just after it. Null when text holds no code.
char const* findSmiley(char const* text, int& index, std::string& before);

// The picture named "smiley<n>", n 0 to 15 written in decimal; null for
// any other name or a picture that did not load.
Qor::mBitmap* smileyByName(char const* name);

} // namespace lobbyClientNS
