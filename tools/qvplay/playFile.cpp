// Reading play files.
#include "playFile.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <SDL.h>

#include "commandLine.h"
#include "quotedText.h"

namespace qvplay {

namespace {

// A quoted text is marked so that "quit" in quotes is no command.
std::vector<std::string> words(std::string const& text, std::string const& where)
{
    // With markTexts a quoted word keeps a leading double quote as its mark. The checks for '"' at
    // w[0] or name[0] in the functions below depend on it, and quoted() takes it off again.
    toolcli::wordRules rules;
    rules.markTexts = true;
    std::vector<std::string> out;
    std::string error;
    if (!toolcli::splitWords(text, rules, out, error))
        throw playError(where + error);
    return out;
}

// Reads one numeric argument. A refusal becomes a playError that starts with the file and line, so
// callers can cast the result to their field's type without a check of their own, as long as the
// bounds they pass fit that type.
long number(std::string const& where, std::string const& text, long low, long high)
{
    long long v = 0;
    if (!toolcli::parseNumber(text.c_str(), low, high, v))
        throw playError(where + "'" + text + "' is not a number from " + std::to_string(low) + " to " +
                        std::to_string(high));
    return long(v);
}

// Takes off the mark that words() left. A bare word is refused, so `type quit` is a fault while
// `type "quit"` gives the text quit; `""` arrives as the mark alone and gives an empty text.
std::string quoted(std::string const& where, std::string const& w)
{
    if (w.empty() || w[0] != '"')
        throw playError(where + "a text in double quotes is wanted, not '" + w + "'");
    return w.substr(1);
}

// DLG/CTL
void pair(step& s, std::string const& w)
{
    // The split is at the first slash: "120/7" gives id 120 and ctl 7. In "120/7/1" the rest "7/1"
    // goes to number() as a whole.
    std::size_t slash = w.find('/');
    if (slash == std::string::npos)
        throw playError(s.where + "'" + w + "' is not DIALOG/CONTROL");
    s.id = static_cast<std::uint32_t>(number(s.where, w.substr(0, slash), 0, 0xFFFFFFFFL));
    s.ctl = static_cast<std::uint32_t>(number(s.where, w.substr(slash + 1), 0, 0xFFFFFFFFL));
}

// The counts include the command word itself: `shot a.png` is 2 words and `wait row 5 "x"` is 4.
// The list must not be empty, because the message reads w[0].
void expectCount(step const& s, std::vector<std::string> const& w, std::size_t low, std::size_t high)
{
    if (w.size() < low || w.size() > high)
        throw playError(s.where + "wrong number of arguments for '" + w[0] + "'");
}

// Ten minutes, the upper bound for the length of a sleep and for the stillness that `wait still`
// asks for.
constexpr long kMaxMs = 600000;

// wait row ID "TEXT", wait chat "TEXT"
void waitTextStep(step& s, std::vector<std::string> const& w)
{
    // Index 2 is the list's id for a row but already the text for chat. The row branch moves
    // `next` on to 3, so that the last line finds the text in both forms.
    std::size_t next = 2;
    if (w[1] == "row") {
        expectCount(s, w, 4, 4);
        s.what = op::waitRow;
        s.id = static_cast<std::uint32_t>(number(s.where, w[next++], 0, 0xFFFFFFFFL));
    } else {
        expectCount(s, w, 3, 3);
        s.what = op::waitChat;
    }
    s.text = quoted(s.where, w[next]);
}

// A signal's file name: letters, digits, '-' and '_', so that it names a
// file of the meeting folder and nothing else.
std::string signalName(std::string const& where, std::string const& name)
{
    // The loop would refuse a quote mark as well; the mark matters in the message below, which
    // leaves it out when it shows a quoted name.
    bool plain = !name.empty() && name.size() <= 64 && name[0] != '"';
    for (char c : name)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    if (!plain)
        throw playError(where + "'" + (name.empty() || name[0] != '"' ? name : name.substr(1)) +
                        "' is not a signal NAME (letters, digits, '-' and '_')");
    return name;
}

// A wait has no time of its own: every wait ends at its event or at the
// one deadline of the tests (playOptions::waitMs).
void waitStep(step& s, std::vector<std::string> const& w)
{
    // Both forms need a third word. A bare `wait row` or `wait chat` passes this test by and ends
    // at the message that lists the forms of wait.
    if (w.size() >= 3 && (w[1] == "row" || w[1] == "chat")) {
        waitTextStep(s, w);
        return;
    }
    if (w.size() >= 2 && w[1] == "text") {
        expectCount(s, w, 4, 4);
        s.what = op::waitTextIs;
        pair(s, w[2]);
        s.text = quoted(s.where, w[3]);
        return;
    }
    if (w.size() >= 2 && w[1] == "signal") {
        expectCount(s, w, 3, 3);
        s.what = op::waitSignal;
        s.text = signalName(s.where, w[2]);
        return;
    }
    // From here on w[2] exists and w[1] is layer, dialog or still, so the id can be read once for
    // all three and the last else below can only mean dialog.
    if (w.size() < 3 || (w[1] != "layer" && w[1] != "dialog" && w[1] != "still"))
        throw playError(s.where +
                        "wait layer ID [visible|gone] | wait dialog ID | wait still ID MS | "
                        "wait row ID \"TEXT\" | wait chat \"TEXT\" | wait text DIALOG/CONTROL \"TEXT\" | "
                        "wait signal NAME");
    s.id = static_cast<std::uint32_t>(number(s.where, w[2], 0, 0xFFFFFFFFL));
    if (w[1] == "still") {
        expectCount(s, w, 4, 4);
        s.what = op::waitStill;
        s.ms = static_cast<std::uint32_t>(number(s.where, w[3], 1, kMaxMs));
        return;
    }
    if (w[1] == "layer") {
        expectCount(s, w, 3, 4);
        s.what = op::waitLayer;
        // With three words neither flag is set, and the layer's presence in the tree is enough.
        // The flags exclude each other, since only one word can follow the id.
        if (w.size() == 4 && w[3] == "visible")
            s.visible = true;
        else if (w.size() == 4 && w[3] == "gone")
            s.gone = true;
        else if (w.size() == 4)
            throw playError(s.where + "'" + w[3] + "' is not visible or gone");
    } else {
        expectCount(s, w, 3, 3);
        s.what = op::waitDialog;
        // A dialog has no `visible` word; the flag is set here so that waitFor() passes over
        // nothing less than a shown dialog.
        s.visible = true;
    }
}

void clickStep(step& s, std::vector<std::string> const& w)
{
    if (w.size() >= 3 && w[1] == "ctl") {
        expectCount(s, w, 3, 3);
        s.what = op::clickCtl;
        pair(s, w[2]);
    } else if (w.size() >= 3 && w[1] == "layer") {
        // Three words mean the middle of the layer; five words carry DX and DY, which are counted
        // from the layer's top-left corner.
        if (w.size() != 3 && w.size() != 5)
            expectCount(s, w, 6, 6);
        s.what = op::clickLayer;
        s.id = static_cast<std::uint32_t>(number(s.where, w[2], 0, 0xFFFFFFFFL));
        if (w.size() == 5) {
            s.offset = true;
            s.dx = static_cast<int>(number(s.where, w[3], 0, 4096));
            s.dy = static_cast<int>(number(s.where, w[4], 0, 4096));
        }
    } else if (w.size() >= 3 && w[1] == "item") {
        expectCount(s, w, 4, 4);
        s.what = op::clickItem;
        pair(s, w[2]);
        s.text = quoted(s.where, w[3]);
    } else if (w.size() >= 3 && w[1] == "link") {
        expectCount(s, w, 4, 4);
        s.what = op::clickLink; // the entry is kept in `dx`
        pair(s, w[2]);
        // The entry shares `dx` with the offsets of `click layer`, but `offset` stays false, so
        // clickLink() must read it by the step's kind.
        s.dx = static_cast<int>(number(s.where, w[3], 0, 0x7FFF));
    } else if (w.size() >= 3 && w[1] == "row") {
        expectCount(s, w, 4, 4);
        s.what = op::clickRow;
        s.id = static_cast<std::uint32_t>(number(s.where, w[2], 0, 0xFFFFFFFFL));
        s.text = quoted(s.where, w[3]);
    } else {
        throw playError(s.where +
                        "click ctl DIALOG/CONTROL | click layer ID [DX DY] | click item DIALOG/CONTROL \"TEXT\""
                        " | click row ID \"TEXT\" | click link DIALOG/CONTROL ENTRY");
    }
}

// What a play writes goes into the shots folder, never elsewhere.
std::string plainName(std::string const& where, std::string const& name, std::string const& ending)
{
    // The length is tested before the subtraction in compare(), which would wrap round for a name
    // shorter than its ending. A name that is only the ending is refused too: ".png" fails,
    // "a.png" passes. An empty name stops at the length test, before name[0] is looked at.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name.size() <= ending.size() ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0 || name[0] == '.' || name[0] == '"')
        throw playError(where + "'" + name + "' is not a plain NAME" + ending);
    return name;
}

std::string shotName(std::string const& where, std::string const& name)
{
    return plainName(where, name, ".png");
}

void shotStep(step& s, std::vector<std::string> const& w)
{
    if (w.size() >= 2 && w[1] == "layer") {
        expectCount(s, w, 4, 4);
        // A slash tells the two forms apart: `shot layer 120/7 a.png` takes a control, `shot layer
        // 120 a.png` a layer by its id.
        if (w[2].find('/') != std::string::npos) {
            s.what = op::shotControl;
            pair(s, w[2]);
        } else {
            s.what = op::shotLayer;
            s.id = static_cast<std::uint32_t>(number(s.where, w[2], 0, 0xFFFFFFFFL));
        }
        s.text = shotName(s.where, w[3]);
        return;
    }
    expectCount(s, w, 2, 2);
    s.what = op::shot;
    s.text = shotName(s.where, w[1]);
}

// Known before anything runs: a modifier the runner holds and a key SDL names.
void checkKey(step const& s)
{
    // Works on a copy, so s.text keeps its modifier for pressKey(). Only one modifier is taken
    // off: "shift+Tab" is looked up as "Tab", while "shift+ctrl+A" leaves "ctrl+A", which SDL does
    // not know, and is refused.
    std::string name = s.text;
    for (char const* mod : {"shift+", "ctrl+"})
        if (name.rfind(mod, 0) == 0) {
            name = name.substr(std::string(mod).size());
            break;
        }
    if (name.empty() || name[0] == '"' || SDL_GetScancodeFromName(name.c_str()) == SDL_SCANCODE_UNKNOWN)
        throw playError(s.where + "unknown key '" + s.text + "'");
}

// Turns the words of one line into a step, or throws. The list must hold at least one word, which
// parsePlay() sees to.
step parseLine(std::vector<std::string> const& w, std::string const& where)
{
    step s;
    // The kind starts as quit, so the quit branch at the end has only its word count to check; the
    // other branches must set their own.
    s.what = op::quit;
    s.where = where;
    std::string const& c = w[0];
    // This test has to stand before the general `wait` branch, because waitStep() does not know
    // `page` and would refuse it.
    if (c == "wait" && w.size() >= 2 && w[1] == "page") {
        // wait page DLG/CTL ENTRY: the entry is kept in `dx`.
        expectCount(s, w, 4, 4);
        s.what = op::waitPage;
        pair(s, w[2]);
        s.dx = static_cast<int>(number(where, w[3], 0, 0x7FFF));
    } else if (c == "wait") {
        waitStep(s, w);
    } else if (c == "click") {
        clickStep(s, w);
    } else if (c == "type") {
        expectCount(s, w, 2, 2);
        s.what = op::type;
        s.text = quoted(where, w[1]);
    } else if (c == "key") {
        expectCount(s, w, 2, 2);
        s.what = op::key;
        s.text = w[1];
        // checkKey() reads s.text, so the text must be set first.
        checkKey(s);
    } else if (c == "sleep") {
        expectCount(s, w, 2, 2);
        s.what = op::sleep;
        s.ms = static_cast<std::uint32_t>(number(where, w[1], 0, kMaxMs));
    } else if (c == "signal") {
        expectCount(s, w, 2, 2);
        s.what = op::signal;
        s.text = signalName(where, w[1]);
    } else if (c == "mark") {
        if (w.size() != 2 || w[1] != "window")
            throw playError(where + "mark window");
        s.what = op::markWindow;
    } else if (c == "expect" && w.size() >= 2 && w[1] == "window") {
        if (w.size() != 3 || (w[2] != "whole" && w[2] != "marked"))
            throw playError(where + "expect window whole | expect window marked");
        s.what = w[2] == "whole" ? op::expectWindowWhole : op::expectWindowMarked;
    } else if (c == "expect" && w.size() >= 2 && w[1] == "box") {
        expectCount(s, w, 7, 7);
        s.what = op::expectBox;
        s.id = static_cast<std::uint32_t>(number(where, w[2], 0, 0xFFFFFFFFL));
        // The place may be negative, since a layer can stand partly left of or above the display;
        // the size may not. The bounds are those of a short, the type in which layers keep their
        // coordinates.
        s.dx = static_cast<int>(number(where, w[3], -32768, 32767));
        s.dy = static_cast<int>(number(where, w[4], -32768, 32767));
        s.w = static_cast<int>(number(where, w[5], 0, 32767));
        s.h = static_cast<int>(number(where, w[6], 0, 32767));
    } else if (c == "expect") {
        // Only the exact form with three words is taken here. `expect fits` with more or fewer
        // words goes on to the message below.
        if (w.size() == 3 && w[1] == "fits") {
            s.what = op::expectFits;
            pair(s, w[2]);
            return s;
        }
        if (w.size() < 2 || w[1] != "text")
            throw playError(
                where +
                "expect text DIALOG/CONTROL \"TEXT\" | expect fits DIALOG/CONTROL | expect window whole|marked");
        expectCount(s, w, 4, 4);
        s.what = op::expectText;
        pair(s, w[2]);
        s.text = quoted(where, w[3]);
    } else if (c == "shot") {
        shotStep(s, w);
    } else if (c == "box") {
        expectCount(s, w, 3, 3);
        s.what = op::box;
        s.id = static_cast<std::uint32_t>(number(where, w[1], 0, 0xFFFFFFFFL));
        s.text = plainName(where, w[2], ".txt");
    } else if (c == "quit") {
        expectCount(s, w, 1, 1);
    } else {
        throw playError(where + "unknown command '" + (c[0] == '"' ? c.substr(1) : c) + "'");
    }
    return s;
}

} // namespace

std::vector<step> parsePlay(std::string const& text, std::string const& name)
{
    // The whole text is parsed before a step is handed back, so a fault in the last line stops the
    // play before its first step runs. A line without words adds no step.
    std::vector<step> steps;
    toolcli::forEachLine(text, [&](std::string const& line, int n) {
        // The ending ": " is part of the form: runPlay() cuts these two characters off when it
        // prints the step.
        std::string where = name + " line " + std::to_string(n) + ": ";
        std::vector<std::string> w = words(line, where);
        if (!w.empty())
            steps.push_back(parseLine(w, where));
    });
    return steps;
}

void playFile(std::string const& path, playOptions const& options)
{
    // Opened as binary so that the line ends reach the line splitter as they stand in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw playError(path + ": cannot read the play file");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    runPlay(parsePlay(text, path), options);
}

} // namespace qvplay
