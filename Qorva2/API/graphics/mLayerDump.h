// The layer tree as JSON, written on request so that an outside checker (the
// player tour) can judge what a running program shows without any hook of
// its own inside the program. With QV_LAYER_DUMP=FILE in its environment, a
// program writes its display's tree to FILE at every SIGUSR1 (the platform
// layer turns the signal into a software interrupt; the tree is written on
// the main thread). The libraries above graphics name their own layers
// (dialogs, machine sprites, ...) through describers.
#pragma once

#include <cstdint>
#include <string>

namespace Qor {

class mDisplay;
class mLayer;

namespace layerDump {

// What a describer adds to a layer's entry: its kind ("dialog", "machine
// sprite", ...) and further members, each already written as `"name":value`
// and separated by commas (no leading comma).
struct description {
    std::string kind;
    std::string extra;
};

// Fills `d` and answers true when it knows the layer; the first describer
// that answers true wins. Later registrations are asked first.
using describer = bool (*)(mLayer* layer, description& d);
void addDescriber(describer fn);
// Before the code of a describer goes (a module unloaded).
void removeDescriber(describer fn);

// The tree under `display` in drawing order (bottom first): each layer with
// its id, framework type, kind, rectangle in window coordinates, whether it
// is shown (itself and every ancestor) and its describer's members.
std::string toJson(mDisplay& display);

// A JSON string literal of `text` (bytes read as ISO 8859-1).
std::string quoted(std::string const& text);

// The file QV_LAYER_DUMP names (read once), or empty.
std::string const& requestedPath();
// Writes the current tree to that file through the safe-save path; false
// without a file or a display.
bool writeNow();

} // namespace layerDump
} // namespace Qor
