// Sprite helpers addressed by sprite id (an unknown id does nothing), the
// creation of plain sprites from layout records, moving sprites, and the
// display offset as the navigation and the script move it.
#pragma once

#include <map>

#include "slotSprite.h"

namespace slotsClientNS {

bool IsSpriteEnabled(short id);
bool IsSpriteVisible(short id);
void DeleteExistingSprite(int id);
// A sprite's top and height on the display; false for an unknown id.
bool spriteBoundsById(int id, int& top, int& height);
void setSpriteBitmap(short archive, short entry, short id, Qor::mRect<short> const* source, bool redraw, bool cache);
// A plain client sprite from a layout record; null when the record is no
// plain sprite or its archive cannot be loaded. The cache (picture key
// archive + 65536 x entry) holds one reference to each picture in it.
CSlotSprite* createSprite(SlotsSession& session, tag_SLOTS_SPRITEINFO const& info,
                          std::map<unsigned int, Qor::mBitmap*>* cache);
void moveSprite(mpoint<short> const& to, long duration, short id, bool relative);
void util_EnableInternalSprites(bool on);
int util_OffsetDisplay(bool absolute, int dx, int dy);
void RecreatePaylines(SlotsSession& session, char art, int rez);

} // namespace slotsClientNS
