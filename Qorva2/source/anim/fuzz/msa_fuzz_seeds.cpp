// Seeds for msa_fuzz: control data from the test kit's writer, and the
// control data of the streams the slots client ships, compiled from their
// sources.
#include <fstream>
#include <iterator>
#include <string>

#include "animSource.h"
#include "msaWriter.h"
#include "qvSeedWriter.h"

namespace {

// A shipped stream's control data as the archive holds it (length first).
std::string shippedStream(char const* name)
{
    // A source that can't be opened gives an empty text, which still goes to compileAnim.
    std::ifstream in(std::string(SLOTS_ANIM_SOURCES) + "/" + name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> payload = suianim::compileAnim(text, name);
    std::string blob;
    // The length is written low byte first: 300 bytes of payload give 2C 01 00 00.
    for (int i = 0; i < 4; i++)
        blob += static_cast<char>(payload.size() >> (8 * i));
    return blob + std::string(payload.begin(), payload.end());
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    // Three frames at indices 0, 1 and 2. The next links of the first two form a ring, 0 to 1 and
    // back to 0, while nextAlt of 0 and prevAlt of 2 tie the third to the first.
    msa::control c;
    msa::frame data;
    data.next = 1;
    data.nextAlt = 2;
    data.base = 2;
    data.entries = {{1, 10, 20}, {3, 0, 0}, {2, 30, 40}};
    data.trailer = {1, 2, 3};
    msa::frame cmd;
    cmd.command = {3, 2, -1, 50, 2};
    cmd.next = 0;
    msa::frame alt;
    alt.prevAlt = 0;
    alt.flags = 0x2;
    c.frames = {data, cmd, alt};
    msa::bytes b = c.write();
    seeds.put("graph", std::string(b.begin(), b.end()));
    // Five frames whose next links lead 0, 1, 2, 3. The fourth sets only a command and leaves next
    // at its default, and the last stands apart with next at -1.
    msa::control loop;
    msa::frame first;
    first.next = 1;
    first.entries = {{1, 0, 0}};
    msa::frame counter;
    counter.command = {3, 2, 0, 50, 4};
    counter.next = 2;
    // Copying first takes over its entries as well as its links, so next has to be set again here
    // and in exitFrame, or both would lead to frame 1.
    msa::frame body = first;
    body.next = 3;
    body.xFrame = 2;
    msa::frame back;
    back.command = {59, 0, 0, 0, 0};
    msa::frame exitFrame = first;
    exitFrame.next = -1;
    exitFrame.xFrame = 4;
    loop.frames = {first, counter, body, back, exitFrame};
    b = loop.write();
    seeds.put("loop", std::string(b.begin(), b.end()));
    // The control from the graph seed is used again with its frames removed, which covers data
    // that holds no frame at all.
    c.frames = {};
    b = c.write();
    seeds.put("empty", std::string(b.begin(), b.end()));
    seeds.put("ui_moves", shippedStream("UI_Moves.anim"));
    seeds.put("viewer", shippedStream("ui2viewer.anim"));
    seeds.put("splash", shippedStream("splash.anim"));
    return seeds.finish();
}
