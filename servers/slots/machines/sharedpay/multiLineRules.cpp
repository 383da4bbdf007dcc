// Pay rules of the multi-line machines 2018, 2022, 2025 (and 2054, which
// plays its rules) and 2032: one coin a line over the 3x3 window, each line
// judged from the first row and adding its pay.
#include "payRules.h"
#include "sharedPayMachine.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t NB = kNoBlank;

constexpr payRow kNOXRIL[] = {
    R(0x20, 0x20, 0x20).pay(at(5, num(25000)), otherwise(num(5000))).lineCases().top(),
    R(0x30, 0x30, 0x30).pay(Wx(150)),
    R(0x28, 0x28, 0x28).pay(Wx(100)),
    R(0x24, 0x24, 0x24).pay(Wx(60)),
    R(0x3C, 0x3C, 0x3C).pay(Wx(20)),
    R(0x22, 0x22, 0x22).pay(Wx(15)),
    R(0x21, 0x21, 0x21).pay(Wx(10)),
    R(0x23, 0x23, 0x23).pay(Wx(5)),
    R(NB, NB, NB).pay(Wx(1)),
};
const payTable kNOXRILTables[] = {tableOf(kNOXRIL)};

constexpr payRow kPLOMIT[] = {
    R(0x20, 0x20, 0x20).pay(at(3, num(40000)), at(2, num(20000)), otherwise(num(10000))).lineCases().top(),
    R(0x10, 0x10, 0x10).pay(num(1000)),
    R(0x30, 0x30, 0x30).pay(num(300)),
    R(0x08, 0x08, 0x08).pay(num(50)),
    R(0x04, 0x04, 0x04).pay(num(30)),
    R(0x01, 0x01, 0x01).pay(num(20)),
    R(0x02, 0x02, 0x02).pay(num(10)),
    R(0x0E, 0x0E, 0x0E).pay(num(5)),
    when(nOf(0x01, EQ, 2)).pay(num(5)),
    when(nOf(0x01, EQ, 1)).pay(num(2)),
};
// The symbol 0x01 pays by count wherever it lies. Three of them stop at the row paying 20, which
// leaves the last two rows for exactly two or one.
const payTable kPLOMITTables[] = {tableOf(kPLOMIT)};

constexpr payRow kKLEF[] = {
    R(0x20, 0x10, 0x08).pay(at(5, num(5000)), otherwise(num(1000))).lineCases().top(),
    R(0x20, 0x20, 0x20).pay(num(500)),
    R(0x10, 0x10, 0x10).pay(num(200)),
    R(0x08, 0x08, 0x08).pay(num(150)),
    R(0x38, 0x38, 0x38).pay(num(80)),
    R(0x01, 0x02, 0x04).pay(num(60)),
    R(0x04, 0x04, 0x04).pay(num(50)),
    R(0x02, 0x02, 0x02).pay(num(30)),
    R(0x21, 0x12, 0x0C).pay(num(25)),
    R(0x01, 0x01, 0x01).pay(num(20)),
    R(0x07, 0x07, 0x07).pay(num(5)),
    R(0x21, 0x21, 0x21).pay(num(4)),
    R(0x12, 0x12, 0x12).pay(num(4)),
    R(0x0C, 0x0C, 0x0C).pay(num(4)),
    R(NB, NB, NB).pay(num(2)),
};
// Some rows depend on the reel order: 0x20, 0x10, 0x08 is the top win, but 0x10, 0x20, 0x08 falls
// to the 0x38 row and pays 80. The row 0x21, 0x12, 0x0C accepts two symbols on each reel, so 0x01,
// 0x10, 0x04 pays 25.
const payTable kKLEFTables[] = {tableOf(kKLEF)};

constexpr payRow kQT3LUNT[] = {
    R(0x2000, 0x2000, 0x2000).pay(at(3, num(1000)), otherwise(num(500))).lineCases().top(),
    R(0x400, 0x400, 0x400).pay(num(300)),
    R(0x80, 0x80, 0x80).pay(num(200)),
    R(0x10, 0x10, 0x10).pay(num(100)),
    R(0x2490, 0x2490, 0x2490).pay(num(50)),
    R(0x08, 0x08, 0x08).pay(num(50)),
    R(0x04, 0x04, 0x04).pay(num(30)),
    R(0x01, 0x01, 0x01).pay(num(20)),
    R(0x02, 0x02, 0x02).pay(num(10)),
    R(0x0E, 0x0E, 0x0E).pay(num(5)),
    when(nOf(0x01, EQ, 2)).pay(num(5)),
    when(nOf(0x01, EQ, 1)).pay(num(2)),
};
// The cell 0x2490 joins 0x2000, 0x400, 0x80 and 0x10, so a mix of these pays 50, after the rows
// for three alike have been tried.
const payTable kQT3LUNTTables[] = {tableOf(kQT3LUNT)};

// Only this book has a wild symbol. The mask 0 in the others is skipped by lineHeader, which
// leaves W at 1.
const payRulebook kNOXRILBook = coinALineBook(kNOXRILTables, lineSource::lines, 5, {0x20, 5});
const payRulebook kPLOMITBook = coinALineBook(kPLOMITTables, lineSource::lines, 3, {0, 1});
const payRulebook kKLEFBook = coinALineBook(kKLEFTables, lineSource::lines, 5, {0, 1});
const payRulebook kQT3LUNTBook = coinALineBook(kQT3LUNTTables, lineSource::lines, 3, {0, 1});

} // namespace

void PayoutNOXRIL(SpinContext& spin)
{
    judgeSpin(spin, kNOXRILBook);
}
void PayoutPLOMIT(SpinContext& spin)
{
    judgeSpin(spin, kPLOMITBook);
}
void PayoutKLEF(SpinContext& spin)
{
    judgeSpin(spin, kKLEFBook);
}
void PayoutQT3LUNT(SpinContext& spin)
{
    judgeSpin(spin, kQT3LUNTBook);
}

namespace {
// Pairs each function with the book it judges by; a new machine needs its entry here as well as
// its function.
constexpr payoutBook kPayoutBooks[] = {
    {PayoutNOXRIL, &kNOXRILBook},
    {PayoutPLOMIT, &kPLOMITBook},
    {PayoutKLEF, &kKLEFBook},
    {PayoutQT3LUNT, &kQT3LUNTBook},
};
} // namespace

const payoutBook* multiLinePayoutBooks(size_t& count)
{
    return payoutBookList(kPayoutBooks, count);
}

} // namespace QV_SERVER_NS
