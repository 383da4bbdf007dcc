// What the codec fuzz targets' seed writers share: records of about thirty
// kinds of a table, pattern-filled by the codec tests' filler and encoded,
// each as its target reads it (the selector bytes, the table index, then the
// body after the frame head), and two whole frames behind the marker.
#pragma once

#include "codecBase.h"
#include "qvSeedWriter.h"

#include "../tests/codecTestSupport.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

inline int qvWriteCodecSeeds(int argc, char** argv, qvCodecEntry const* (*tableOf)(size_t*),
                             std::string* (*encode)(void*, unsigned long), const std::string& selector,
                             char wholeMarker)
{
    qvSeedWriter seeds(argc, argv);
    size_t count = 0;
    qvCodecEntry const* table = tableOf(&count);
    int wholeFrames = 0;
    // About thirty kinds, spread over the whole table.
    size_t const step = count / 30 + 1;
    for (size_t i = 0; i < count; i += step) {
        qvTestEntry const* e = qvTestFind(table[i].id);
        if (!e)
            continue;
        std::vector<std::max_align_t> record(e->size / sizeof(std::max_align_t) + 1);
        qvFiller filler(table[i].id, 2, 8);
        e->fill(record.data(), filler);
        std::unique_ptr<std::string> frame(encode(record.data(), table[i].id));
        if (!frame || frame->size() < 8)
            continue;
        std::string name = std::to_string(table[i].id) + "_" + e->name;
        seeds.put(name, selector + std::string{char(i >> 8), char(i & 0xFF)} + frame->substr(8));
        if (wholeFrames < 2 && frame->size() > 8) {
            seeds.put(name + "_frame", std::string(1, wholeMarker) + *frame);
            ++wholeFrames;
        }
    }
    return seeds.finish();
}
