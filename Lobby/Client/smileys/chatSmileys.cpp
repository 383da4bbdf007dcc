#include "chatSmileys.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "mBitmap.h"
#include "mError.h"
#include "mSuitCase.h"

namespace lobbyClientNS {

char const* const smileySCName = "Lobby/UIParts.SUI";
int const smileySCEntries[kSmileyCount] = {50, 58, 59, 60, 61, 62, 63, 64, 65, 51, 52, 53, 54, 55, 56, 57};
char const* const smileyTxt[2 * kSmileyCount] = {
    ":-)", "=-O", ":-$", ":-\\", ":-(", ":-*", ":-!", ":'(", ";-)", ">:o", ":-[", ":-X", ":-P", "8-)", "O:-)", ":-D",
    ":)",  "=-o", ":-$", ":-/",  ":(",  ":-*", ":-!", ":'(", ";)",  ">:o", ":-[", ":-x", ":-p", "8-)", "O:-)", ":-d"};

// Looking at each place once keeps a line with thousands of codes linear,
// where searching the rest for every code from every code found was not.
std::size_t smileyAt(char const* at, int& index)
{
    // Most characters begin no code: one look at a table sends them on.
    static std::array<bool, 256> const starts = [] {
        std::array<bool, 256> first{};
        for (char const* code : smileyTxt)
            first[static_cast<unsigned char>(code[0])] = true;
        return first;
    }();
    if (!starts[static_cast<unsigned char>(*at)])
        return 0;
    for (int code = 0; code < 2 * kSmileyCount; ++code) {
        char const* c = smileyTxt[code];
        std::size_t k = 0;
        while (c[k] && at[k] == c[k])
            ++k;
        if (!c[k]) {
            index = code % kSmileyCount;
            return k;
        }
    }
    return 0;
}

int smileyIndexOf(char const* name)
{
    static constexpr char prefix[] = "smiley";
    constexpr std::size_t n = sizeof prefix - 1;
    if (!name || std::strncmp(name, prefix, n) != 0)
        return -1;
    char const* digits = name + n;
    if (!*digits)
        return -1;
    int value = 0;
    for (char const* d = digits; *d; ++d) {
        if (*d < '0' || *d > '9')
            return -1;
        if (value < kSmileyCount) // larger values stay out of range
            value = value * 10 + (*d - '0');
    }
    return value < kSmileyCount ? value : -1;
}

void loadSmileyPictures(Qor::mBitmap* (&pictures)[kSmileyCount])
{
    try {
        Qor::mSuitCase archive(smileySCName);
        for (int i = 0; i < kSmileyCount; ++i) {
            if (pictures[i])
                continue;
            try {
                pictures[i] = archive.loadBitmap(smileySCEntries[i], false);
            } catch (Qor::mError const&) {
                pictures[i] = nullptr; // that picture stays empty
            }
        }
    } catch (Qor::mError const&) {
        // Without the archive the codes still become picture tags.
    }
}

namespace {

void appendText(std::string& out, char c)
{
    switch (c) {
    case '&':
        out += "&amp;";
        break;
    case '<':
        out += "&lt;";
        break;
    case '>':
        out += "&gt;";
        break;
    case '"':
        out += "&quot;";
        break;
    default:
        out += c;
    }
}

// The mark-up starting at `at` in a line that is already HTML: a tag to its
// '>' or an entity to its ';'. A smiley code is looked for only in the text
// between them: the '>' closing "<i>" followed by ":o" is not the code ">:o",
// and the ';' ending "&lt;" followed by ')' is not ";)". 0 when `at` starts
// text.
std::size_t markupAt(char const* at)
{
    if (*at == '<') {
        char const* end = std::strchr(at, '>');
        return end ? std::size_t(end - at) + 1 : std::strlen(at);
    }
    if (*at != '&')
        return 0;
    std::size_t k = 1;
    if (at[k] == '#')
        ++k;
    std::size_t const name = k;
    while (std::isalnum(static_cast<unsigned char>(at[k])))
        ++k;
    return k > name && at[k] == ';' ? k + 1 : 0;
}

} // namespace

std::string chatNameText(std::string const& text)
{
    std::string out;
    for (char c : text)
        appendText(out, c);
    return out;
}

std::string smileyHTML(char const* text, bool plainText)
{
    std::string html;
    for (char const* at = text ? text : ""; *at;) {
        int index = 0;
        if (std::size_t m = plainText ? 0 : markupAt(at)) {
            html.append(at, m);
            at += m;
        } else if (std::size_t n = smileyAt(at, index)) {
            char tag[32];
            std::snprintf(tag, sizeof tag, "<img src=\"smiley%d\">", index);
            html += tag;
            at += n;
        } else if (plainText) {
            appendText(html, *at++);
        } else {
            html += *at++;
        }
    }
    return html;
}

} // namespace lobbyClientNS
