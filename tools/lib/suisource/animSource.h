// The readable text form of archive animations' control data (raw type 12),
// compiled into the entry's payload without the length prefix the archive
// writer adds. The form is described in README.md beside this file; errors
// throw dialogSourceError naming the file and line.
#pragma once

#include <string>
#include <vector>

#include "dialogSource.h"

namespace suianim {

std::vector<unsigned char> compileAnim(std::string const& text, std::string const& name);

} // namespace suianim
