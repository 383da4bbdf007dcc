// Seeds for bigAmt_fuzz: amounts as the money formatter writes them, with
// and without cents, negative, past a billion and in millions.
#include "bigAmt.h"
#include "qvSeedWriter.h"

#include <string>

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    struct Amount {
        const char* name;
        Qor::bigAmt value;
    } const table[] = {
        {"zero", {0, 0}},
        {"cents", {7, 0}},
        {"dollars", {123456, 0}},
        {"largest_low", {999999999, 0}},
        {"billions", {5, 12}},
        {"negative", {-250, 0}},
        {"negative_billions", {-1, -3}},
        {"millions", {750000000, 0}},
    };
    for (const Amount& a : table) {
        seeds.put(std::string(a.name) + "_cents", a.value.format(true));
        seeds.put(std::string(a.name) + "_plain", a.value.formatValue(true));
        seeds.put(std::string(a.name) + "_millions", a.value.formatMillions());
    }
    return seeds.finish();
}
