// The contact sheet: one thumbnail per machine and size, captioned with the
// machine's id and name, framed green when it passed and red when not.
#pragma once

#include <string>
#include <vector>

#include "tour.h"

namespace playertour {

// Writes the sheet as a PNG; `font` is a TrueType face for the captions.
bool writeSheet(std::vector<thumb> const& thumbs, std::string const& font, std::string const& path, std::string& why);

} // namespace playertour
