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
    data.entries = {{1, 10, 20}, {2, 30, 40}};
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
    c.frames = {};
    b = c.write();
    seeds.put("empty", std::string(b.begin(), b.end()));
    return seeds.finish();
}
