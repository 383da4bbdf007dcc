// The smiley codes of chat lines and their pictures. The pictures live in
// the lobby's parts archive and are shared by every chat view: the first
// user loads them, the last one frees them.
#pragma once

#include <string>

#include "chatSmileys.h"

namespace Qor {
class mBitmap;
}

namespace lobbyClientNS {

// The pictures (null until loaded or when missing) and how many chat views
// use them. The run holds one set for the lobby's views, and each view is
// handed it by whoever makes the view.
struct smileyPictures {
    int users = 0;
    Qor::mBitmap* images[kSmileyCount] = {};
};

// One more user; the first opens the archive and loads what it finds.
void loadSmileys(smileyPictures& pictures);
// One user fewer; the last releases every picture.
void freeSmileys(smileyPictures& pictures);

// The earliest code in text (ties go to the code listed first): `before`
// receives the text up to it, `index` its picture, and the result points
// just after it. Null when text holds no code.
char const* findSmiley(char const* text, int& index, std::string& before);

// The picture named "smiley<n>", n 0 to 15 written in decimal; null for
// any other name or a picture that did not load.
Qor::mBitmap* smileyByName(smileyPictures const& pictures, char const* name);

} // namespace lobbyClientNS
