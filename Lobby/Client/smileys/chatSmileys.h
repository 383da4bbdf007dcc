// The smiley codes of chat lines, shared by every chat view of the client:
// the lobby's chat and a game's chat show the same code as the same picture
// from the lobby's parts archive.
#pragma once

#include <cstddef>
#include <string>

namespace Qor {
class mBitmap;
}

namespace lobbyClientNS {

inline constexpr int kSmileyCount = 16;

// The archive and each picture's entry in it, in picture order.
extern char const* const smileySCName;
extern int const smileySCEntries[kSmileyCount];
// Codes i and i + 16 both stand for picture i.
extern char const* const smileyTxt[2 * kSmileyCount];

// The smiley code starting at `at`, the first listed when several do: its
// length and in `index` its picture; 0 when none starts there.
std::size_t smileyAt(char const* at, int& index);

// The picture a page names "smiley<n>", n 0 to 15 written in decimal; -1
// for any other name.
int smileyIndexOf(char const* name);

// Loads each picture not yet in `pictures` from the parts archive; a picture
// (or the whole archive) that cannot be read stays null.
void loadSmileyPictures(Qor::mBitmap* (&pictures)[kSmileyCount]);

// Text as HTML text: & < > " as entities.
std::string chatNameText(std::string const& text);

// A chat line for a chat view with each smiley code as the tag of its
// picture, "<img src=\"smiley<n>\">". The other characters stay as they are
// in a line that is already HTML, where codes are looked for only in the
// text between its tags and entities; in plain text (as a player typed it)
// they are text (see chatNameText).
std::string smileyHTML(char const* text, bool plainText);

} // namespace lobbyClientNS
