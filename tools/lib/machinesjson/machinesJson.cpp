/*
 * Reads JSON text by recursive descent into a jsonValue tree, and answers lookups on that tree
 * without failing on a missing member. parseJson makes one reader per text. Its value method picks
 * the kind from the next byte, and array and object call value again one level deeper. They all
 * advance one shared position, and a failure stores its reason with that position and returns
 * false up through the callers.
 */
#include "machinesJson.h"

#include <cerrno>
#include <cstdlib>

namespace machineart {

namespace {

// The outermost value has depth 0, so 65 arrays inside one another are read and a 66th is refused.
// The bound limits the stack the recursion can take.
constexpr int kMaxDepth = 64;

// One shared null for lookups that find nothing, so a chain such as v["a"]["b"][2] can run past a
// missing member and end in a null.
const jsonValue& nullValue()
{
    static const jsonValue v;
    return v;
}

class reader {
public:
    explicit reader(const std::string& t) : text(t) {}

    bool document(jsonValue& out)
    {
        if (!value(out, 0))
            return false;
        skip();
        return pos == text.size() || fail("text after the value");
    }

    std::string why;

private:
    // Only a reference: the text must outlive the reader.
    const std::string& text;
    size_t pos = 0;

    bool fail(const std::string& what)
    {
        why = what + " at byte " + std::to_string(pos);
        return false;
    }
    void skip()
    {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    }
    bool word(const char* w)
    {
        size_t n = std::char_traits<char>::length(w);
        // compare stops at the end of the text, so a cut-off word such as "tr" is a mismatch, not
        // an overread.
        if (text.compare(pos, n, w) != 0)
            return fail("unknown word");
        pos += n;
        return true;
    }
    bool value(jsonValue& v, int depth)
    {
        if (depth > kMaxDepth)
            return fail("nesting too deep");
        skip();
        if (pos >= text.size())
            return fail("value missing");
        switch (text[pos]) {
        case '{':
            return object(v, depth);
        case '[':
            return array(v, depth);
        case '"':
            v.type = jsonValue::kind::string;
            return string(v.text);
        case 't':
            v.type = jsonValue::kind::boolean;
            v.flag = true;
            return word("true");
        case 'f':
            v.type = jsonValue::kind::boolean;
            return word("false");
        case 'n':
            return word("null");
        default:
            return number(v);
        }
    }
    bool number(jsonValue& v)
    {
        const char* start = text.c_str() + pos;
        char* end = nullptr;
        // strtoll sets errno only on an error such as overflow, so a value left from before would
        // fail a good number. For 12.5 it takes 12 and stops at the point, which the caller then
        // refuses.
        errno = 0;
        long long n = std::strtoll(start, &end, 10);
        if (end == start || errno)
            return fail("bad number");
        pos += size_t(end - start);
        v.type = jsonValue::kind::number;
        v.number = n;
        return true;
    }
    // Starts on the opening quote and ends just after the closing one.
    bool string(std::string& out)
    {
        ++pos;
        while (pos < text.size() && text[pos] != '"') {
            char c = text[pos++];
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last byte leaves the loop for the unterminated-string error
            // below.
            if (pos >= text.size())
                break;
            char e = text[pos++];
            if (e == 'u') {
                if (pos + 4 > text.size())
                    return fail("short escape");
                unsigned long code = std::strtoul(text.substr(pos, 4).c_str(), nullptr, 16);
                pos += 4;
                out += char(code & 0xFF); // one byte a character, as the programs hold text
            } else
                out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
        }
        if (pos >= text.size())
            return fail("unterminated string");
        ++pos;
        return true;
    }
    bool array(jsonValue& v, int depth)
    {
        v.type = jsonValue::kind::array;
        ++pos;
        skip();
        if (pos < text.size() && text[pos] == ']')
            return ++pos, true;
        for (;;) {
            v.items.emplace_back();
            // The element is filled in place. After a comma a value must follow, so "[1,]" fails
            // as a bad number at the bracket.
            if (!value(v.items.back(), depth + 1))
                return false;
            skip();
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < text.size() && text[pos] == ']')
                return ++pos, true;
            return fail("',' or ']' expected");
        }
    }
    bool object(jsonValue& v, int depth)
    {
        v.type = jsonValue::kind::object;
        ++pos;
        skip();
        if (pos < text.size() && text[pos] == '}')
            return ++pos, true;
        for (;;) {
            skip();
            std::string key;
            if (pos >= text.size() || text[pos] != '"' || !string(key))
                return why.empty() ? fail("key expected") : false;
            skip();
            if (pos >= text.size() || text[pos] != ':')
                return fail("':' expected");
            ++pos;
            if (!value(v.fields[key], depth + 1))
                return false;
            skip();
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < text.size() && text[pos] == '}')
                return ++pos, true;
            return fail("',' or '}' expected");
        }
    }
};

} // namespace

const jsonValue& jsonValue::operator[](const std::string& key) const
{
    auto it = fields.find(key);
    return it == fields.end() ? nullValue() : it->second;
}

const jsonValue& jsonValue::operator[](size_t i) const
{
    return i < items.size() ? items[i] : nullValue();
}

bool parseJson(const std::string& text, jsonValue& out, std::string& why)
{
    // Clears what an earlier parse left. After a failure out may hold the part read so far.
    out = jsonValue();
    reader r(text);
    if (r.document(out))
        return true;
    why = r.why;
    return false;
}

} // namespace machineart
