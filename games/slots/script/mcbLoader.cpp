// Reading a compiled machine script (.mcb) into the virtual machine: the
// optional file table of debug images, the event table and the code segments,
// then the pre-pass over segment 0 that sizes the global data, and the run of
// the global initialiser.
//
// Every count and length of the file is checked against the bytes that are
// really there: a length beyond the file is a truncation (the segments read
// before it stay loaded), and a cut instruction ends the pre-pass.
#include <cstring>
#include <fstream>
#include <iterator>

#include "scriptOps.h"
#include "scriptVm.h"

namespace slotsvm {

namespace {

// Reads fields from an image without ever stepping past its end.
struct Cursor {
    // Borrowed from the caller; the cursor neither copies nor frees it.
    std::uint8_t const* data;
    std::size_t length;
    // Never moved past length, or left() would wrap to a huge number.
    std::size_t pos = 0;

    std::size_t left() const { return length - pos; }
    // On false neither the position nor v has changed; u32 behaves the same.
    bool u16(std::uint16_t& v)
    {
        if (left() < 2)
            return false;
        v = le16(data + pos);
        pos += 2;
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        if (left() < 4)
            return false;
        v = le32(data + pos);
        pos += 4;
        return true;
    }
};

// Larger images are refused before they are read.
constexpr std::size_t kMaxImageBytes = 64u << 20;

} // namespace

// Walks the instructions without running them and adds to size what the push and data instructions
// take up. The caller sets size to zero first. A cut instruction ends the walk but still returns
// true with the sum so far; false is kept for a negative count or a total over the limit.
bool ScriptVM::translateCode(std::uint8_t const* code, std::size_t length, std::size_t& size)
{
    std::size_t p = 0;
    std::uint8_t lastPush = 0;
    std::int32_t lastCount = 0;
    auto has = [&](std::size_t n) { return length - p >= n; };
    // Steps over one value operand; false when it is cut by the end.
    auto skipValue = [&](std::uint8_t* ctrlOut) {
        if (!has(1))
            return false;
        std::uint8_t ctrl = code[p];
        if (!has(1 + payloadWidth(ctrl)))
            return false;
        p += 1 + payloadWidth(ctrl);
        if (ctrlOut)
            *ctrlOut = ctrl;
        return true;
    };
    while (p < length) {
        if (isDebug) {
            if (!has(5))
                break;
            // Steps over the file and line number; the check for five bytes also covers the opcode
            // read next.
            p += 4;
        }
        std::uint8_t op = code[p++];
        bool reuse = (op & kReuseBit) != 0;
        bool whole = true;
        switch (opClass(op)) {
        case clsUndefined:
        case clsNone:
            break;
        case clsTwo:
            // The order matters: the second operand can only be found once the first has been
            // stepped over.
            whole = (reuse || skipValue(nullptr)) && skipValue(nullptr);
            break;
        case clsOne:
            whole = reuse || skipValue(nullptr);
            break;
        case clsPush:
            // A reused push has no operand, so it counts with the width of the last push that had
            // one.
            if (!reuse)
                whole = skipValue(&lastPush);
            if (whole)
                size += payloadWidth(lastPush);
            break;
        case clsWord:
            if (!reuse || alwaysReadsOperand(op)) {
                whole = has(4);
                p += whole ? 4 : 0;
            }
            break;
        case clsByte:
            whole = has(1);
            p += whole ? 1 : 0;
            break;
        case clsData:
        case clsRepData: {
            if (!reuse) {
                if (!has(2)) {
                    whole = false;
                    break;
                }
                lastCount = static_cast<std::int16_t>(le16(code + p));
                p += 2;
            }
            // Tested before the casts to std::size_t below, where -1 would turn into an enormous
            // count.
            if (lastCount < 0) {
                trace("Script load: negative data count %d in the global initialiser", lastCount);
                return false;
            }
            if (!has(1)) {
                whole = false;
                break;
            }
            unsigned width = kindWidth(code[p++]);
            // Plain data stores all its bytes, so the count is both read and added. A repeat
            // stores one element but fills many: count 100 with width 4 steps over 4 bytes and
            // adds 400.
            std::size_t bytes = opClass(op) == clsData ? static_cast<std::size_t>(lastCount) : width;
            whole = has(bytes);
            if (whole) {
                p += bytes;
                size += opClass(op) == clsData ? bytes : std::size_t(width) * std::size_t(lastCount);
            }
            break;
        }
        }
        // A break inside the switch leaves only the switch, so the flag carries the cut out to end
        // the loop here.
        if (!whole)
            break;
        // Checked after each instruction, so the total can pass the limit by no more than one
        // instruction's data and never comes near overflowing.
        if (size > kMaxGlobalBytes) {
            trace("Script load: global data over %zu bytes", kMaxGlobalBytes);
            return false;
        }
    }
    return true;
}

// Copies the bytes, so the image can be freed after loading. A second segment with the same id
// replaces the first and destroys it.
void ScriptVM::CodeSeg(std::uint8_t const* code, std::size_t length, std::int32_t id)
{
    auto seg = std::make_unique<FuncCode>();
    seg->id = id;
    seg->code.assign(code, code + length);
    funclist[id] = std::move(seg);
}

// Null when no segment has this id. The list keeps ownership, and the pointer dies when CodeSeg
// replaces that id.
FuncCode const* ScriptVM::getFuncCode(std::int32_t id) const
{
    auto it = funclist.find(id);
    return it == funclist.end() ? nullptr : it->second.get();
}

// Returns 0 when a table is cut or the pre-pass refuses segment 0, and 1 otherwise, even if fewer
// segments were found than announced. Entries stored before a failure stay in the maps.
int ScriptVM::LoadMCB(std::uint8_t const* image, std::size_t length)
{
    if (!image || length < 1)
        return 0;
    Cursor in{image, length};
    isDebug = image[0] != 0;
    in.pos = 1;
    std::uint32_t count = 0;
    if (isDebug) {
        if (!in.u32(count))
            return 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint16_t fileId = 0;
            if (!in.u16(fileId))
                return 0;
            auto const* start = image + in.pos;
            // The search is limited to the bytes left, so a name without its zero byte is noticed
            // and not read past the end.
            auto const* nul = static_cast<std::uint8_t const*>(std::memchr(start, 0, in.left()));
            if (!nul)
                return 0;
            // The id becomes signed, so 0xffff is stored under -1. A repeated id overwrites the
            // earlier name.
            mccFileMap[static_cast<std::int16_t>(fileId)] =
                std::string(reinterpret_cast<char const*>(start), static_cast<std::size_t>(nul - start));
            in.pos += static_cast<std::size_t>(nul - start) + 1;
        }
    }
    if (!in.u32(count))
        return 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t kind = 0, id = 0, func = 0;
        if (!in.u32(kind) || !in.u32(id) || !in.u32(func))
            return 0;
        // Kind and id together form the key; a later entry with the same pair replaces the earlier
        // one.
        rtevMap[{static_cast<std::int32_t>(kind), static_cast<std::int32_t>(id)}] = static_cast<std::int32_t>(func);
    }
    std::uint32_t wanted = 0;
    if (!in.u32(wanted))
        return 0;
    std::uint32_t segId = 0, segLen = 0;
    while (in.left() > 0 && wanted > 0 && in.u32(segId)) {
        if (!in.u32(segLen))
            break;
        // An empty segment is neither stored nor counted against the wanted number.
        if (segLen == 0)
            continue;
        if (segLen > in.left())
            break; // the file ends inside this segment
        std::uint8_t const* code = image + in.pos;
        in.pos += segLen;
        if (segId == 0) {
            std::size_t size = 0;
            // Runs before segment 0 is stored, so a refused initialiser never reaches the function
            // list.
            if (!translateCode(code, segLen, size))
                return 0;
            gStackSize = size;
        }
        CodeSeg(code, segLen, static_cast<std::int32_t>(segId));
        --wanted;
    }
    // Comes last because the global size and the other functions have to be in place before
    // segment 0 is started.
    newThread(0);
    return 1;
}

int ScriptVM::LoadCode(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    file.seekg(0, std::ios::end);
    auto end = file.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to an unsigned size.
    if (end < 0 || static_cast<std::size_t>(end) > kMaxImageBytes)
        return 0;
    file.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(end));
    // A read that comes up short fails the stream, so a partly filled buffer is never parsed. An
    // empty file passes here and is turned down by the length check in LoadMCB.
    if (!file.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size())))
        return 0;
    return LoadMCB(image.data(), image.size());
}

} // namespace slotsvm
