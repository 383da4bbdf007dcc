// Compiles the readable animation control source: one `anim` header line,
// then `frame`, `command` and `alts` lines. Frame ids are the frames' places
// in the file, so that links name them directly; every id must be defined
// once and every link must name a defined frame.
#include "animSource.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "commandLine.h"
#include "msaWriter.h"

namespace suianim {

namespace {

using suidialog::dialogSourceError;

// Turns the text of an animation into control data in two stages. compileAnim first reads line by
// line, handing frame and command lines to frameLine and commandLine, which fill a map keyed by
// frame id. Links can point forward, so they are checked and the alternative chains are tied only
// once all lines are in. The frames then go in id order to msa::control, which makes the bytes. A
// ctx goes along to the helpers, and its line must be kept current because fail puts it in the
// message.
struct ctx {
    std::string name;
    int line = 0;
    [[noreturn]] void fail(std::string const& what) const
    {
        throw dialogSourceError(name + " line " + std::to_string(line) + ": " + what);
    }
    long number(std::string const& w, long lo, long hi) const
    {
        long long v = 0;
        if (!toolcli::parseNumber(w.c_str(), lo, hi, v, 0))
            fail("'" + w + "' is not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return long(v);
    }
};

// A frame as read so far. nextLine is the line that defined it, kept so that the checks after
// reading can still report the right place.
struct pending {
    msa::frame f;
    bool defined = false;
    int nextLine = 0;
};

// "key=value" split; false when there is no '='.
bool keyValue(std::string const& w, std::string& k, std::string& v)
{
    std::size_t eq = w.find('=');
    if (eq == std::string::npos)
        return false;
    k = w.substr(0, eq);
    v = w.substr(eq + 1);
    return true;
}

// Combines names and plain numbers separated by commas: "preload,loopstart" gives 0x1 | 0x4 = 0x5.
// Numbers stop at 0xFF, which keeps them clear of the 0x100 bit that the writer sets for command
// frames.
unsigned frameFlags(ctx const& c, std::string const& v)
{
    static std::map<std::string, unsigned> const names = {
        {"preload", 0x1}, {"selected", 0x2}, {"loopstart", 0x4}, {"loopatzero", 0x8}, {"notchosen", 0x10}};
    unsigned bits = 0;
    std::stringstream ss(v);
    std::string part;
    while (std::getline(ss, part, ',')) {
        auto it = names.find(part);
        bits |= it != names.end() ? it->second : static_cast<unsigned>(c.number(part, 0, 0xFF));
    }
    return bits;
}

int frameId(ctx const& c, std::string const& w)
{
    // With 32766 as the top id there are at most 32767 frames, and no id can collide with -1,
    // which stands for no link and is written as 0xFFFF.
    return static_cast<int>(c.number(w, 0, 32766));
}

void frameLine(ctx const& c, std::vector<std::string> const& words, pending& p)
{
    bool haveNext = false;
    // Words 0 and 1 are the keyword and the id, already handled by compileAnim.
    for (std::size_t i = 2; i < words.size(); ++i) {
        std::string k, v;
        if (!keyValue(words[i], k, v))
            c.fail("'" + words[i] + "' is not name=value");
        if (k == "base") {
            p.f.base = static_cast<int>(c.number(v, 0, 32767));
        } else if (k == "obj") {
            std::size_t at = v.find('@'), comma = v.find(',');
            if (at == std::string::npos || comma == std::string::npos || comma < at)
                c.fail("obj= wants ENTRY@X,Y");
            // "5@-10,20" has the @ at 1 and the comma at 5, so it splits into entry 5, x -10 and y
            // 20. Each obj= adds another entry, while a repeated setting of another kind replaces
            // the earlier value.
            p.f.entries.push_back({static_cast<int>(c.number(v.substr(0, at), 0, 32767)),
                                   static_cast<int>(c.number(v.substr(at + 1, comma - at - 1), -32768, 32767)),
                                   static_cast<int>(c.number(v.substr(comma + 1), -32768, 32767))});
        } else if (k == "sound") {
            p.f.sound = static_cast<int>(c.number(v, 0, 32767));
        } else if (k == "flags") {
            p.f.flags = frameFlags(c, v);
        } else if (k == "x") {
            p.f.xFrame = static_cast<unsigned>(c.number(v, 0, 65535));
        } else if (k == "y") {
            p.f.yFrame = static_cast<unsigned>(c.number(v, 0, 65535));
        } else if (k == "next") {
            // Only the range is checked here, as the frame named may be defined further down;
            // compileAnim checks that it exists.
            p.f.next = v == "end" ? -1 : frameId(c, v);
            haveNext = true;
        } else {
            c.fail("unknown frame setting '" + k + "'");
        }
    }
    // The end of a sequence must be spelled out, so a forgotten link is an error and not a silent
    // stop.
    if (!haveNext)
        c.fail("a frame needs next=ID or next=end");
}

void commandLine(ctx const& c, std::vector<std::string> const& words, pending& p)
{
    std::vector<int> cmd;
    bool haveNext = false;
    for (std::size_t i = 2; i < words.size(); ++i) {
        std::string k, v;
        // A word with '=' is a setting and any other is a command number, so next= may stand
        // before, between or after the numbers.
        if (keyValue(words[i], k, v)) {
            if (k != "next")
                c.fail("unknown command setting '" + k + "'");
            p.f.next = v == "end" ? -1 : frameId(c, v);
            haveNext = true;
        } else {
            cmd.push_back(static_cast<int>(c.number(words[i], -32768, 32767)));
        }
    }
    if (cmd.size() != 3 && cmd.size() != 5)
        c.fail("a command is OP A B [OP2 X]");
    if (!haveNext)
        c.fail("a command needs next=ID or next=end");
    // The writer puts out the words it finds here without padding, and a command frame has five: 7
    // 1 2 becomes 7 1 2 0 0. The list is never empty, which is also how the writer tells a command
    // from a picture frame.
    cmd.resize(5, 0);
    p.f.command = cmd;
}

} // namespace

std::vector<unsigned char> compileAnim(std::string const& text, std::string const& name)
{
    ctx c{name, 0};
    msa::control out;
    bool header = false;
    std::map<int, pending> frames;
    std::set<int> inChain;
    std::vector<std::pair<int, std::vector<int>>> chains;
    std::size_t at = 0;
    // The <= lets a last line without a line break through; an empty text gives one empty line and
    // then fails for want of an anim line.
    while (at <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        std::string l = text.substr(at, end - at);
        // A CR LF pair counts as one break, a lone CR or LF as one each, which keeps the line
        // numbers right for all three.
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++c.line;
        std::size_t hash = l.find('#');
        if (hash != std::string::npos)
            l.resize(hash);
        std::stringstream ss(l);
        std::vector<std::string> words;
        for (std::string w; ss >> w;)
            words.push_back(w);
        if (words.empty())
            continue;
        if (words[0] == "anim") {
            if (header || words.size() < 3)
                c.fail(header ? "a second anim line" : "anim W H [objects=N] [frametime=MS]");
            out.width = static_cast<unsigned>(c.number(words[1], 1, 32767));
            out.height = static_cast<unsigned>(c.number(words[2], 1, 32767));
            // Replaces the writer's own default of 2, so that a source without objects= states 0.
            // The frame time keeps the writer's default of 100.
            out.objects = 0;
            for (std::size_t i = 3; i < words.size(); ++i) {
                std::string k, v;
                if (!keyValue(words[i], k, v))
                    c.fail("'" + words[i] + "' is not name=value");
                if (k == "objects")
                    out.objects = static_cast<unsigned>(c.number(v, 0, 255));
                else if (k == "frametime")
                    out.frameTime = static_cast<std::uint32_t>(c.number(v, 1, 60000));
                else
                    c.fail("unknown anim setting '" + k + "'");
            }
            header = true;
            continue;
        }
        if (!header)
            c.fail("the anim line comes first");
        if (words[0] == "alts") {
            std::vector<int> ids;
            for (std::size_t i = 1; i < words.size(); ++i) {
                int id = frameId(c, words[i]);
                // A frame has room for one previous and one next alternative, so it can belong to
                // one chain and appear there once.
                if (!inChain.insert(id).second)
                    c.fail("frame " + words[i] + " is in a second chain");
                ids.push_back(id);
            }
            if (ids.size() < 2)
                c.fail("a chain needs two frames or more");
            // Set aside with its line number, since the frames named may not have been read yet.
            chains.emplace_back(c.line, ids);
            continue;
        }
        if ((words[0] != "frame" && words[0] != "command") || words.size() < 2)
            c.fail("unknown line '" + words[0] + "'");
        int id = frameId(c, words[1]);
        pending& p = frames[id];
        // The lookup above creates a missing entry, so this flag and not the entry's presence
        // shows a repeated id.
        if (p.defined)
            c.fail("frame " + words[1] + " defined twice");
        p.defined = true;
        p.nextLine = c.line;
        if (words[0] == "frame")
            frameLine(c, words, p);
        else
            commandLine(c, words, p);
    }
    if (!header)
        c.fail("no anim line");
    int count = 0;
    for (auto const& [id, p] : frames) {
        c.line = p.nextLine;
        // The map runs in ascending order, so each id must equal the number of frames before it:
        // with 0, 1, 3 the third fails, as 3 is not 2. Afterwards count is the number of frames
        // and each id below it exists.
        if (id != count++)
            c.fail("frame ids must run from 0 without gaps");
    }
    for (auto& [id, p] : frames) {
        c.line = p.nextLine;
        // The value -1 for the end passes.
        if (p.f.next >= count)
            c.fail("next names no frame");
    }
    for (auto const& [line, ids] : chains) {
        c.line = line;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] >= count)
                c.fail("alts names no frame");
            msa::frame& f = frames[ids[i]].f;
            // For the chain 4 7 9, frame 7 gets 4 and 9, frame 4 has no previous and frame 9 no
            // next.
            f.prevAlt = i ? ids[i - 1] : -1;
            f.nextAlt = i + 1 < ids.size() ? ids[i + 1] : -1;
        }
    }
    // Ascending ids without gaps make each frame's place in the output equal to its id, which the
    // links rely on.
    for (auto& [id, p] : frames)
        out.frames.push_back(p.f);
    msa::bytes b = out.write();
    // Skips the four bytes of the length prefix that write() puts in front.
    return std::vector<unsigned char>(b.begin() + 4, b.end());
}

} // namespace suianim
