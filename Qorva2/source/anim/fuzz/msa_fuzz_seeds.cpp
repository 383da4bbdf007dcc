// Seeds for msa_fuzz: control data from the test kit's writer.
#include <string>

#include "msaWriter.h"
#include "qvSeedWriter.h"

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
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
    msa::control loop;
    msa::frame first;
    first.next = 1;
    first.entries = {{1, 0, 0}};
    msa::frame counter;
    counter.command = {3, 2, 0, 50, 4};
    counter.next = 2;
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
    c.frames = {};
    b = c.write();
    seeds.put("empty", std::string(b.begin(), b.end()));
    return seeds.finish();
}
