// The readable text form of dialog and menu definitions, compiled into the
// payloads of archive entries of type 10 and 11 (without the length prefix
// the archive writer adds). The form is described in README.md beside this
// file. Errors throw dialogSourceError naming the file and line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace suidialog {

struct dialogSourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `name` is used in messages; version 0 keeps the source's own version
// line, 1-11 overrides it.
std::vector<unsigned char> compileDialog(std::string const& text, std::string const& name, int version = 0);
std::vector<unsigned char> compileMenu(std::string const& text, std::string const& name, int version = 0);

} // namespace suidialog
