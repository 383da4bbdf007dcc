// The tokenizer: identifiers, decimal, hexadecimal and character numbers,
// strings with C escapes, the operators, // and /* */ comments.
#include <cctype>

#include "mccSyntax.h"

namespace mcc {

namespace {

// Longest first, so "<<=" wins over "<<" and "<".
char const* const kPuncts[] = {"<<=", ">>=", "&&", "||", "==", "!=", "<=", ">=", "<<", ">>", "++", "--", "+=", "-=",
                               "*=",  "/=",  "%=", "&=", "|=", "^=", "+",  "-",  "*",  "/",  "%",  "<",  ">",  "=",
                               "!",   "~",   "&",  "|",  "^",  "(",  ")",  "[",  "]",  "{",  "}",  ",",  ";",  ":"};

// Walks the source once: p is the next unread byte and line is the line it stands on. Line breaks
// are stepped over through newline(), which keeps the two in agreement; code that passed a break
// by moving p alone would shift the lines of later errors. The source is held by reference, so it
// must outlive the lexer.
class Lexer {
public:
    Lexer(std::string const& s, int f) : src(s), file(f) {}
    std::vector<Token> run();

private:
    std::string const& src;
    int file;
    std::size_t p = 0;
    int line = 1;

    Loc here() const { return Loc{file, line}; }
    [[noreturn]] void fail(std::string const& what) const { throw CompileError(here(), what); }
    // Reading past the end gives '\0', so callers can look ahead without testing the length. A
    // zero byte in the source looks the same to them as the end.
    char peek(std::size_t k = 0) const { return p + k < src.size() ? src[p + k] : '\0'; }
    // Needs p on a CR or LF, since it steps forward without checking.
    void newline()
    {
        // CR, LF and CRLF each count once.
        if (src[p] == '\r' && peek(1) == '\n')
            ++p;
        ++p;
        ++line;
    }
    bool skipSpaceAndComments();
    int escape();
    Token number();
};

// Returns true with p on the first byte of a token, and false when the source ends first. A //
// comment stops before its line break, which the next round then counts.
bool Lexer::skipSpaceAndComments()
{
    while (p < src.size()) {
        char c = src[p];
        if (c == '\n' || c == '\r') {
            newline();
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++p;
        } else if (c == '/' && peek(1) == '/') {
            while (p < src.size() && src[p] != '\n' && src[p] != '\r')
                ++p;
        } else if (c == '/' && peek(1) == '*') {
            // Kept because here() has moved on by the time a missing end is noticed; the error
            // names the line where the comment opens.
            Loc start = here();
            p += 2;
            while (p < src.size() && !(src[p] == '*' && peek(1) == '/')) {
                if (src[p] == '\n' || src[p] == '\r')
                    newline();
                else
                    ++p;
            }
            if (p >= src.size())
                throw CompileError(start, "comment without its end");
            p += 2;
        } else {
            return true;
        }
    }
    return false;
}

// Expects p just past the backslash and leaves it past the whole escape. The result lies between 0
// and 255.
int Lexer::escape()
{
    char e = peek();
    if (!e)
        fail("escape at the end of the file");
    ++p;
    switch (e) {
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    // One digit is taken, so "\012" is a zero byte followed by '1' and '2'.
    case '0':
        return 0;
    case '\\':
        return '\\';
    case '\'':
        return '\'';
    case '"':
        return '"';
    case 'x': {
        // Takes one or two digits: "\x414" is 0x41 followed by the character '4'.
        int v = 0, digits = 0;
        while (digits < 2 && std::isxdigit(static_cast<unsigned char>(peek()))) {
            char h = src[p++];
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
            ++digits;
        }
        if (!digits)
            fail("\\x without hexadecimal digits");
        return v;
    }
    default:
        fail(std::string("unknown escape \\") + e);
    }
}

// For "0x1F" the prefix is skipped and v goes 1, then 1 * 16 + 15 = 31, while the text keeps the
// spelling as written.
Token Lexer::number()
{
    Token t{Tok::Number, "", 0, here()};
    std::size_t start = p;
    int base = 10;
    if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
        base = 16;
        p += 2;
    }
    std::uint64_t v = 0;
    std::size_t digits = 0;
    // Letters are taken in as well, so "12ab" is refused as one bad number instead of splitting
    // into 12 and a name.
    while (std::isalnum(static_cast<unsigned char>(peek()))) {
        char c = static_cast<char>(std::tolower(src[p]));
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
        if (d >= base)
            fail("bad number '" + src.substr(start, p - start + 1) + "'");
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        // Tested after each digit, so v stays below 2^36 and cannot overflow its 64 bits.
        if (v > 0xFFFFFFFFull)
            fail("number '" + src.substr(start, p - start + 1) + "' does not fit in 32 bits");
        ++p;
        ++digits;
    }
    // A bare "0x" prefix ends up here.
    if (!digits)
        fail("bad number");
    t.value = static_cast<std::int64_t>(v);
    t.text = src.substr(start, p - start);
    return t;
}

// The list ends with a Tok::End token even for an empty source. The parser reads its current token
// without a bounds check and depends on that.
std::vector<Token> Lexer::run()
{
    std::vector<Token> out;
    while (skipSpaceAndComments()) {
        char c = src[p];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            Token t{Tok::Ident, "", 0, here()};
            while (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')
                t.text += src[p++];
            out.push_back(t);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            out.push_back(number());
        } else if (c == '"') {
            Token t{Tok::String, "", 0, here()};
            ++p;
            while (peek() != '"') {
                if (!peek() || peek() == '\n' || peek() == '\r')
                    fail("string without its closing quote");
                if (src[p] == '\\') {
                    ++p;
                    t.text += static_cast<char>(escape());
                } else {
                    t.text += src[p++];
                }
            }
            ++p;
            out.push_back(t);
        } else if (c == '\'') {
            Token t{Tok::Number, "", 0, here()};
            ++p;
            if (peek() == '\\') {
                ++p;
                t.value = escape();
            } else if (peek() && peek() != '\'') {
                // Going through unsigned char makes a byte such as 0xE9 give 233 and not a
                // negative number.
                t.value = static_cast<unsigned char>(src[p++]);
            } else {
                fail("empty character constant");
            }
            if (peek() != '\'')
                fail("character constant without its closing quote");
            ++p;
            out.push_back(t);
        } else {
            bool matched = false;
            for (char const* punct : kPuncts) {
                std::string s(punct);
                // Near the end of the source compare sees a shorter piece, which differs from s,
                // so no length test is needed.
                if (src.compare(p, s.size(), s) == 0) {
                    out.push_back(Token{Tok::Punct, s, 0, here()});
                    p += s.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                fail(std::string("unexpected character '") + c + "'");
        }
    }
    out.push_back(Token{Tok::End, "", 0, here()});
    return out;
}

} // namespace

std::vector<Token> lex(std::string const& source, int file)
{
    return Lexer(source, file).run();
}

char const* typeName(Type t)
{
    switch (t) {
    case Type::Void:
        return "void";
    case Type::Int:
        return "int";
    case Type::Short:
        return "short";
    case Type::Byte:
        return "byte";
    }
    return "?";
}

int typeWidth(Type t)
{
    return t == Type::Byte ? 1 : t == Type::Short ? 2 : 4;
}

} // namespace mcc
