// A small reader of the JSON that `slotmath layout --json` writes: objects,
// arrays, strings, integers, true, false and null. Anything else, a number
// out of 64-bit range or nesting deeper than 64 levels is an error that
// names the byte offset.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace machineart {

struct jsonValue {
    enum class kind { null, boolean, number, string, array, object } type = kind::null;
    bool flag = false;
    long long number = 0;
    std::string text;
    std::vector<jsonValue> items;
    std::map<std::string, jsonValue> fields;

    // A member of an object, or a null value when absent.
    const jsonValue& operator[](const std::string& key) const;
    const jsonValue& operator[](size_t i) const;
    long long integer() const { return type == kind::number ? number : 0; }
};

// False with the reason in `why`.
bool parseJson(const std::string& text, jsonValue& out, std::string& why);

} // namespace machineart
