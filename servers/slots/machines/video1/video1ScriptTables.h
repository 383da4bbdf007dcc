// The tables a first-series machine's evaluation reads that live in its
// source file rather than in its data file: its pay tables, its draw tables
// and its own line shapes, each by name, so the tools can hand the machine's
// script exactly what the server plays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "videoEngine.h"

namespace QV_SERVER_NS {

struct namedPayTable {
    const char* name;
    const lineTable* table;
};

// A draw table: rows of `width` signed shorts, the first the row's key.
struct namedDrawTable {
    const char* name;
    const int16_t* values;
    int32_t rows;
    int32_t width;
};

// A list of values a feature picks from or adds up.
struct namedValueTable {
    const char* name;
    const int32_t* values;
    int32_t count;
};

struct video1SourceTables {
    const namedPayTable* pays = nullptr;
    int payCount = 0;
    const namedDrawTable* draws = nullptr;
    int drawCount = 0;
    const lineShape* ownLines = nullptr; // the machine's own line shapes
    int ownLineCount = 0;
    const namedValueTable* values = nullptr;
    int valueCount = 0;
};

// The source file a machine is played by (its stem, "velmMachine") and what
// that source lists, for every machine of the source at once; null for an
// id whose source lists nothing yet.
struct video1Source {
    uint32_t id;
    const char* file;
    video1SourceTables (*tables)();
    // Tables of another source the machine's evaluation shares (3008's
    // burger prizes are 3006's), or null.
    video1SourceTables (*shared)() = nullptr;
};
const video1Source* findVideo1Source(uint32_t id);

// Each source's list.
video1SourceTables scatterMachineTables();
video1SourceTables velmMachineTables();
video1SourceTables abductionMachineTables();
video1SourceTables burglarMachineTables();
video1SourceTables dragonMachineTables();
video1SourceTables grumdoMachineTables();
video1SourceTables respinMachineTables();
video1SourceTables wexfodMachineTables();
video1SourceTables zkflantMachineTables();
video1SourceTables felmrixMachineTables();
video1SourceTables morquilMachineTables();
video1SourceTables diverMachineTables();
video1SourceTables wenkixMachineTables();
video1SourceTables gluntMachineTables();
video1SourceTables wizzbokMachineTables();
video1SourceTables morquil2MachineTables();
video1SourceTables prudoMachineTables();
video1SourceTables trindlMachineTables();
video1SourceTables swobelMachineTables();
// The pick screen 2049 and 2050 share: its total bands and 2049's table.
video1SourceTables pickScreenTables();
// grumdo's burger prize tables alone, which 3008 shares.
video1SourceTables burgerTables();

template <size_t N>
constexpr namedValueTable namedValues(const char* name, const int32_t (&values)[N])
{
    return {name, values, int32_t(N)};
}

template <size_t N>
constexpr namedDrawTable namedDraw(const char* name, const int16_t (&values)[N], int32_t width)
{
    return {name, values, int32_t(N) / width, width};
}

} // namespace QV_SERVER_NS
