/*
 * Holds the fixed table that describes the shared-pay machines and gives two ways into it: the
 * entire array with its length, or one row found by its id. A row ties an id to its reel layout,
 * bet limits, use of the result words, after-step and pay routine. sharedPayRulebookOf starts from
 * the row found here and uses its pay routine as the key to the machine's rulebook. The table is
 * constant and both functions hand out pointers straight into it, so they build and copy nothing,
 * and neither has to be called before the other.
 */
#include "sharedPayMachine.h"

namespace QV_SERVER_NS {

namespace {

// class code, id, reels, nodes a reel, lines, most coins, bet global,
// window, result word 0 into, result word 1 into, after-step (and its coins
// a count), jackpot, pay routine. A row without a routine is not offered.
const sharedPayClass kClasses[] = {
    {"ZKMOLT", 2001, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, true, PayoutZKMOLT},
    {"ZKSNUD", 2002, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::respin, wordInput::none, afterStep::plusRespin, 20, true, PayoutZKSNUD},
    {"ZKGRONF", 2003, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, true, PayoutZKGRONF},
    {"ZKRU", 2004, 3, 22, 1, 5, betWord::played, windowShape::centre3, wordInput::respin, wordInput::none, afterStep::plusRespin, 20, true, PayoutZKRU},
    {"ZKWELTA", 2005, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::respin, wordInput::none, afterStep::timesRespin, 0, true, PayoutZKWELTA},
    {"PLUV", 2006, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::respin, wordInput::none, afterStep::plusRespin, 20, false, PayoutPLUV},
    {"VRAKOSH", 2007, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::feature1, wordInput::none, afterStep::none, 0, false, PayoutVRAKOSH},
    {"GRUX", 2008, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::respin, wordInput::none, afterStep::plusRespin, 15, false, PayoutGRUX},
    {"TROMB", 2009, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::respin, wordInput::none, afterStep::plusRespin, 30, false, PayoutTROMB},
    {"WIZLDKQ", 2010, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutWIZLDKQ},
    {"DKQSEVN", 2011, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutDKQSEVN},
    {"VASLUNT", 2012, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutVASLUNT},
    {"GVLUNT", 2013, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutGVLUNT},
    {"MORBEX", 2014, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutMORBEX},
    {"GRIV", 2015, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::respin, wordInput::none, afterStep::timesRespin, 0, false, PayoutGRIV},
    {"PLAVORK", 2016, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutPLAVORK},
    {"TKINS", 2017, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutTKINS},
    {"NOXRIL", 2018, 3, 22, 5, 5, betWord::lines, windowShape::grid3x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutNOXRIL},
    {"NOXTU", 2019, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutNOXTU},
    {"FRIM", 2020, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutFRIM},
    {"TWEMB", 2021, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutTWEMB},
    {"PLOMIT", 2022, 3, 22, 3, 3, betWord::lines, windowShape::grid3x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutPLOMIT},
    {"SPUNDO", 2023, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutSPUNDO},
    {"DWOMBA", 2024, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutDWOMBA},
    {"KLEF", 2025, 3, 22, 5, 5, betWord::lines, windowShape::grid3x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKLEF},
    {"PVILM", 2026, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutPVILM},
    {"GVILM", 2027, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutGVILM},
    {"SNAVELT", 2028, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutSNAVELT},
    {"PZUNK", 2029, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutPZUNK},
    {"VASPRENK", 2030, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutVASPRENK},
    {"QO", 2031, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutQO},
    {"QT3LUNT", 2032, 3, 22, 3, 3, betWord::lines, windowShape::grid3x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutQT3LUNT},
    {"ORV", 2033, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutORV},
    {"FLOQ", 2034, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutFLOQ},
    {"PLIXUN", 2035, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutPLIXUN},
    {"GLEVN", 2036, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutGLEVN},
    {"SPAV", 2037, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutSPAV},
    {"KWIB7A", 2038, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKWIB7A},
    {"KWIB7B", 2039, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKWIB7B},
    {"KWIB7C", 2040, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKWIB7C},
    {"KWIB7D", 2041, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKWIB7D},
    {"KWIB7E", 2042, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKWIB7E},
    {"KWIB7F", 2043, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKWIB7F},
    {"KWIB7G", 2044, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::feature1, wordInput::none, afterStep::none, 0, true, PayoutKWIB7G},
    {"KWIB7AK", 2051, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKWIB7A},
    {"NOXTUK", 2052, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutNOXTU},
    {"GVLUNTK", 2053, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutGVLUNT},
    {"KLEFK", 2054, 3, 22, 5, 5, betWord::lines, windowShape::grid3x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKLEF},
    {"NZTRIV", 3010, 3, 22, 1, 3, betWord::betpl, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutNZTRIV},
    {"NZPO", 3011, 3, 22, 1, 3, betWord::betpl, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutNZPO},
    {"QFRIM", 3014, 3, 22, 1, 3, betWord::betpl, windowShape::centre3, wordInput::feature1, wordInput::none, afterStep::none, 0, false, PayoutQFRIM},
    {"QSPUNDO", 3019, 3, 22, 1, 2, betWord::betpl, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutQSPUNDO},
    {"QTWEMBIS", 3020, 3, 22, 1, 3, betWord::betpl, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutQTWEMBIS},
    {"KLEFKIN", 3022, 3, 22, 1, 2, betWord::betpl, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKLEFKIN},
    {"PKWIB7", 3023, 3, 22, 1, 3, betWord::betpl, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutPKWIB7},
    {"BLIMT", 3024, 3, 22, 1, 3, betWord::betpl, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutBLIMT},
    {"3VZ", 3025, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, Payout3VZ},
    {"ZKDWEL", 3026, 3, 22, 1, 5, betWord::played, windowShape::centre3, wordInput::feature1, wordInput::feature2, afterStep::none, 0, true, PayoutZKDWEL},
    {"KWIB74", 3027, 4, 22, 1, 3, betWord::played, windowShape::centre4, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKWIB74},
    {"WEXFOC", 3028, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::feature1, wordInput::none, afterStep::none, 0, true, PayoutWEXFOC},
    {"SPLURV", 3029, 4, 22, 1, 3, betWord::played, windowShape::centre4, wordInput::respin, wordInput::none, afterStep::timesRespin, 0, false, PayoutSPLURV},
    {"PNSPLRV", 3030, 4, 22, 1, 3, betWord::played, windowShape::centre4, wordInput::respin, wordInput::none, afterStep::timesRespin, 0, false, PayoutPNSPLRV},
    {"DKSPLRV", 3031, 4, 22, 1, 3, betWord::played, windowShape::centre4, wordInput::respin, wordInput::none, afterStep::timesRespin, 0, false, PayoutDKSPLRV},
    {"NLUNT", 3032, 4, 22, 1, 2, betWord::played, windowShape::grid4x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutNLUNT},
    {"VASGRONT", 3033, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutVASGRONT},
    {"VASKWIB", 3034, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutVASKWIB},
    {"VASTELM", 3035, 3, 22, 1, 2, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutVASTELM},
    {"BRLUNTS", 3036, 3, 22, 5, 5, betWord::played, windowShape::grid3x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutBRLUNTS},
    {"KORBL", 3037, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::feature1, wordInput::none, afterStep::none, 0, false, PayoutKORBL},
    {"TOSKNX", 3038, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::feature1, wordInput::none, afterStep::none, 0, true, PayoutTOSKNX},
    {"KWIBTOSK", 3039, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::feature1, wordInput::none, afterStep::none, 0, true, PayoutKWIBTOSK},
    {"TOSKVSK", 3040, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::feature1, wordInput::none, afterStep::none, 0, true, PayoutTOSKVSK},
    {"FRABB", 3041, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::feature1, wordInput::none, afterStep::none, 0, false, PayoutFRABB},
    {"TREVOLQ", 3042, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutTREVOLQ},
    {"GEMKWIB", 3043, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutGEMKWIB},
    {"DRAKWIB", 3044, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, true, PayoutDRAKWIB},
    {"VIMKWAP", 3045, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutVIMKWAP},
    {"SNELB", 3046, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::respin, wordInput::none, afterStep::timesRespin, 0, false, PayoutSNELB},
    {"KWIB7VN", 6001, 3, 22, 3, 9, betWord::played, windowShape::grid3x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKWIB7VN},
    {"VLSPLRV", 6002, 4, 22, 1, 3, betWord::played, windowShape::centre4, wordInput::randph1, wordInput::none, afterStep::timesRespin, 0, false, PayoutVLSPLRV},
    {"NUBZOPH", 6003, 3, 22, 5, 5, betWord::played, windowShape::grid3x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutNUBZOPH},
    {"KLODRA7S", 6004, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutKLODRA7S},
    {"XWZOPHY", 6005, 3, 22, 5, 5, betWord::played, windowShape::grid3x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutXWZOPHY},
    {"TROBNUL", 6006, 3, 22, 1, 3, betWord::played, windowShape::centre3, wordInput::randph1, wordInput::randph2, afterStep::plusFeature1, 0, true, PayoutTROBNUL},
    {"SKRANT7S", 6007, 5, 40, 9, 27, betWord::betplLines, windowShape::grid5x3, wordInput::none, wordInput::none, afterStep::none, 0, false, PayoutSKRANT7S},
};

} // namespace

// Lets callers walk the whole table, whose array is private to this source file. The pointer and
// the count belong together: valid indexes run from 0 to count - 1, and there is no marker row at
// the end to stop at. The count is overwritten whatever it held before, so it needs no starting
// value. Rows come in table order, which at present ascends by id but has gaps: 2044 is followed
// by 2051, and 2054 by 3010. An id can therefore not be worked out from an index, nor an index
// from an id.
const sharedPayClass* sharedPayClasses(size_t& count)
{
    // Dividing the array's size in bytes by the size of one row gives the number of rows, 85 as
    // the table stands, and the compiler works it out afresh when a row is added or removed. This
    // holds only while kClasses is a real array visible here; were it turned into a pointer,
    // sizeof would measure the pointer and the count would be wrong. Ids that share a routine
    // count separately: 2025 and 2054 both name PayoutKLEF yet are two rows, so this is not the
    // number of distinct pay routines.
    count = sizeof kClasses / sizeof kClasses[0];
    // The array turns into a pointer to its first row, id 2001. It has static storage, so the
    // pointer stays good while the program runs and the caller must not free it. When reading the
    // rows, take each column as it stands rather than deriving one from another: lines and most
    // coins are 5 and 5 for 2018, but 3 and 9 for 6001 and 1 and 5 for 2004. The coins a count are
    // set only on plusRespin rows, for example 15 for 2008 and 30 for 2009; rows with another
    // after-step, or none, hold 0.
    return kClasses;
}

// Searches the table from the top and returns the table's own row, or null for an id that no row
// has, so the result must be tested before use, as sharedPayRulebookOf does. For example, 2051
// fails against the 44 rows from 2001 to 2044 and matches the next one, KWIB7AK, whose routine is
// PayoutKWIB7A. Id 2038 gives a different row, KWIB7A, with that same routine. Code that has to
// tell two such machines apart must keep the id or the row, because the routine alone does not
// distinguish them.
const sharedPayClass* findSharedPayClass(uint32_t id)
{
    // The first match ends the search, so ids must stay unique: a second row with an id already in
    // use would never be returned here, yet would still appear in the array that sharedPayClasses
    // gives out. The search does not rely on ascending ids, so a new row is found wherever it is
    // placed. The loop variable has to remain a reference because its address is returned; with a
    // copy, that address would belong to a local that is gone once the function returns.
    for (const sharedPayClass& c : kClasses)
        if (c.id == id)
            return &c;
    // Reached only after every row has been compared, so null means that the id is not in the
    // table. It says nothing about a row being complete: the search looks at the id alone and
    // would return a row without a pay routine like any other, so a caller that cares whether a
    // machine is offered has to test the routine too. Ids in the gaps end here, such as 2045 to
    // 2050, 3012 or 3021, and so does 0.
    return nullptr;
}

} // namespace QV_SERVER_NS
