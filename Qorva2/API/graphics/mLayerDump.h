// The layer tree as JSON, written on request so that an outside checker (the
// player tour) can judge what a running program shows without any hook of
// its own inside the program. With QV_LAYER_DUMP=FILE in its environment, a
// program writes its display's tree to FILE at every SIGUSR1 (on the main
// thread, at the next main-loop step). The libraries above graphics name
// their own layers (dialogs, machine sprites, ...) through describers.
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

// Reads QV_LAYER_DUMP and, when it names a file, makes SIGUSR1 write the
// tree there. Called once by the display; idempotent.
void armFromEnvironment();
// Writes the current tree to the armed file now; false without one.
bool writeNow();

} // namespace layerDump
} // namespace Qor
