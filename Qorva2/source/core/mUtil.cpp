// Bounded string, memory and time helpers (see mUtil.h).
#include "mUtil.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Folds only A to Z, whatever the locale: 'A' (65) becomes 'a' (97), and bytes above 127 pass
// through. The unsigned result lets the compare below subtract bytes as values from 0 to 255.
inline unsigned char foldByte(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Sets errno and returns the same code, so a caller can test either one.
inline int fail(int err)
{
    errno = err;
    return err;
}

// Empties buf when there is a byte to write the terminator into.
inline void emptyBuf(char* buf, size_t size)
{
    if (buf && size)
        buf[0] = '\0';
}

} // namespace

extern "C" {

// Passes a count of 0, which the counted compare takes as no limit.
int _stricmp(const char* a, const char* b)
{
    return _strnicmp(a, b, 0);
}

// Returns the difference of the first two folded bytes that differ, so "abc" against "ABD" gives
// 'c' - 'd' = -1. Neither pointer may be null.
int _strnicmp(const char* a, const char* b, size_t n)
{
    // The count is tested after each compared character: starting from 0 it
    // wraps and never reaches 0 again, which makes n = 0 an unbounded compare.
    for (;;) {
        unsigned char ca = foldByte(*a++);
        unsigned char cb = foldByte(*b++);
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
        // Both bytes are equal here, so a zero in one means that both strings end together.
        if (ca == 0)
            return 0;
        if (--n == 0)
            return 0;
    }
}

char* _strlwr(char* s)
{
    for (char* p = s; *p; ++p)
        *p = static_cast<char>(foldByte(*p));
    return s;
}

// The buffer's size is not passed in, so the caller must provide room: 33 bytes for radix 2, 12
// for radix 10 ("-2147483648" and the terminator).
char* _xtoa(uint32_t value, char* buf, int radix)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (radix < 2 || radix > 36) {
        buf[0] = '\0';
        return buf;
    }
    char* p = buf;
    // Only radix 10 reads the value as signed: 0xFFFFFFFF gives "-1" in radix 10 but "ffffffff" in
    // radix 16.
    if (radix == 10 && static_cast<int32_t>(value) < 0) {
        *p++ = '-';
        value = 0u - value; // magnitude, also for the most negative value
    }
    // Radix 2 gives the longest text, 32 digits. They come out lowest first and are copied back in
    // reverse.
    char tmp[33];
    int n = 0;
    // The test comes after the first digit, so a value of 0 still gives "0".
    do {
        tmp[n++] = digits[value % static_cast<uint32_t>(radix)];
        value /= static_cast<uint32_t>(radix);
    } while (value);
    while (n)
        *p++ = tmp[--n];
    *p = '\0';
    return buf;
}

int vsprintf_s(char* buf, size_t size, const char* fmt, va_list args)
{
    if (!buf || !size || !fmt) {
        emptyBuf(buf, size);
        errno = EINVAL;
        return -1;
    }
    int n = vsnprintf(buf, size, fmt, args);
    if (n < 0) {
        buf[0] = '\0';
        errno = EINVAL;
        return -1;
    }
    // vsnprintf returns the length the whole text needs without its terminator, so n equal to size
    // is already too long: "abcd" gives 4 and does not fit 4 bytes.
    if (static_cast<size_t>(n) >= size) {
        // Never hand back a cut text as if it were whole.
        buf[0] = '\0';
        errno = ERANGE;
        return -1;
    }
    return n;
}

int sprintf_s(char* buf, size_t size, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int n = vsprintf_s(buf, size, fmt, args);
    va_end(args);
    return n;
}

int vsnprintf_s(char* buf, size_t size, size_t count, const char* fmt, va_list args)
{
    if (!buf || !size || !count || !fmt) {
        emptyBuf(buf, size);
        errno = EINVAL;
        return -1;
    }
    int n = vsnprintf(buf, size, fmt, args);
    if (n < 0) {
        buf[size - 1] = '\0';
        return -1;
    }
    if (static_cast<size_t>(n) <= count)
        return n;
    // The text is longer than count, so it is cut there or at the last byte of the buffer,
    // whichever comes first. With size 8 and count 3, "abcdef" leaves "abc" and returns -1.
    size_t cut = count < size - 1 ? count : size - 1;
    buf[cut] = '\0';
    return -1;
}

int snprintf_s(char* buf, size_t size, size_t count, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int n = vsnprintf_s(buf, size, count, fmt, args);
    va_end(args);
    return n;
}

int fopen_s(FILE** file, const char* path, const char* mode)
{
    if (!file || !path || !mode)
        return fail(EINVAL);
    *file = fopen(path, mode);
    if (!*file)
        return fail(EINVAL);
    errno = 0;
    return 0;
}

int scanf_s(const char* fmt, ...)
{
    if (!fmt) {
        errno = EINVAL;
        return -1;
    }
    va_list args;
    va_start(args, fmt);
    int n = vscanf(fmt, args);
    va_end(args);
    return n;
}

int sscanf_s(const char* text, const char* fmt, ...)
{
    if (!text || !fmt) {
        errno = EINVAL;
        return -1;
    }
    va_list args;
    va_start(args, fmt);
    int n = vsscanf(text, fmt, args);
    va_end(args);
    return n;
}

// Checks everything before the first write, so dst keeps its content on failure. The copy uses
// memmove, which allows the two ranges to overlap.
int memcpy_s(void* dst, size_t dstSize, const void* src, size_t count)
{
    if (!dst || !src)
        return fail(EINVAL);
    if (dstSize < count)
        return fail(ERANGE);
    if (count)
        memmove(dst, src, count);
    return 0;
}

int strcpy_s(char* dst, size_t size, const char* src)
{
    if (!dst || !src)
        return fail(EINVAL);
    if (!size)
        return fail(ERANGE);
    // Look no further than size bytes into src: a longer source does not fit.
    size_t len = strnlen(src, size);
    if (len >= size)
        return fail(ERANGE);
    memcpy(dst, src, len + 1);
    return 0;
}

// Copies at most count characters and always adds a terminator on success: size 4 and count 3 turn
// "abcdef" into "abc" and return 0.
int strncpy_s(char* dst, size_t size, const char* src, size_t count)
{
    if (!dst || !src || !size)
        return fail(EINVAL);
    // Reads no more than the smaller of count and size, so src needs no terminator within that
    // range.
    size_t len = strnlen(src, count < size ? count : size);
    if (len < size) {
        memcpy(dst, src, len);
        dst[len] = '\0';
        return 0;
    }
    // The text does not fit. With QV_TRUNCATE the first size - 1 characters are kept and the cut
    // is reported; with another count dst is emptied instead.
    if (count == QV_TRUNCATE) {
        memcpy(dst, src, size - 1);
        dst[size - 1] = '\0';
        return fail(QV_ETRUNCATED);
    }
    dst[0] = '\0';
    return fail(EINVAL);
}

int strcat_s(char* dst, size_t size, const char* src)
{
    if (!dst || !src)
        return fail(EINVAL);
    if (!size)
        return fail(ERANGE);
    size_t have = strnlen(dst, size);
    if (have == size) // no terminator within size: nothing more fits
        return fail(ERANGE);
    size_t room = size - have; // bytes left, the terminator included
    // With size 8 and "abc" in dst, room is 5, so at most 4 characters can be added before the
    // terminator.
    size_t add = strnlen(src, room);
    if (add >= room)
        return fail(ERANGE);
    memcpy(dst + have, src, add + 1);
    return 0;
}

// Splits text in place, writing terminators over delimiters. The first call passes text, later
// ones pass null and go on from *context. "a,,b" split at "," gives "a", then "b", because a run
// of delimiters counts as one.
char* strtok_s(char* text, const char* delim, char** context)
{
    if (!context || !delim || (!text && !*context)) {
        errno = EINVAL;
        return nullptr;
    }
    char* start = text ? text : *context;
    start += strspn(start, delim);
    // Only delimiters were left. The null context makes a further call with null text return null
    // as well, then with errno set to EINVAL.
    if (!*start) {
        *context = nullptr;
        return nullptr;
    }
    char* end = start + strcspn(start, delim);
    if (*end) {
        *end = '\0';
        *context = end + 1;
    } else {
        *context = nullptr;
    }
    return start;
}

int strlwr_s(char* s, size_t size)
{
    if (!s)
        return fail(EINVAL);
    // SIZE_MAX is handled apart because size + 1 would wrap to 0.
    size_t len = size == SIZE_MAX ? strlen(s) : strnlen(s, size + 1);
    if (len > size)
        return fail(ERANGE);
    _strlwr(s);
    return 0;
}

int ctime_s(char* buf, size_t size, const time_t* time)
{
    if (!buf)
        return fail(EINVAL);
    char text[64];
    // The usual text, such as "Thu Jan  1 00:00:00 1970" with its newline and terminator, takes 26
    // bytes. A year of more than four digits makes it longer, so the real length is tested too.
    if (size < 26 || !time || !ctime_r(time, text) || strlen(text) >= size) {
        emptyBuf(buf, size);
        return fail(EINVAL);
    }
    memcpy(buf, text, strlen(text) + 1);
    return 0;
}

int asctime_s(char* buf, size_t size, const struct tm* tm)
{
    if (!buf || !size)
        return fail(EINVAL);
    char text[64];
    if (size < 26 || !tm || !asctime_r(tm, text)) {
        buf[0] = '\0';
        return fail(EINVAL);
    }
    int saved = errno;
    strncpy_s(buf, size, text, QV_TRUNCATE);
    buf[size - 1] = '\0';
    errno = saved;
    return 0;
}

// Shared by gmtime_s and localtime_s. Negative times are refused before the conversion, and on
// failure each field is set to -1 so that old content cannot pass for a date.
static int brokenDownTime(struct tm* tm, const time_t* time, bool local)
{
    if (!tm)
        return fail(EINVAL);
    if (!time || *time < 0 || !(local ? localtime_r(time, tm) : gmtime_r(time, tm))) {
        tm->tm_sec = tm->tm_min = tm->tm_hour = -1;
        tm->tm_mday = tm->tm_mon = tm->tm_year = -1;
        tm->tm_wday = tm->tm_yday = tm->tm_isdst = -1;
        return fail(EINVAL);
    }
    return 0;
}

int gmtime_s(struct tm* tm, const time_t* time)
{
    return brokenDownTime(tm, time, false);
}

int localtime_s(struct tm* tm, const time_t* time)
{
    return brokenDownTime(tm, time, true);
}

} // extern "C"

namespace Qor {

// Reverses the bytes of each 16-bit value in place: 12 34 becomes 34 12. It works on single bytes,
// so values needs no alignment. count is in values, not bytes, and 0 or less does nothing.
void swapWords(void* values, int count)
{
    unsigned char* p = static_cast<unsigned char*>(values);
    for (int i = 0; i < count; ++i, p += 2) {
        unsigned char t = p[0];
        p[0] = p[1];
        p[1] = t;
    }
}

// Swaps the outer pair, then the inner pair of each 32-bit value: 01 02 03 04 becomes 04 03 02 01.
// A second call restores the original order.
void swapLongs(void* values, int count)
{
    unsigned char* p = static_cast<unsigned char*>(values);
    for (int i = 0; i < count; ++i, p += 4) {
        unsigned char t = p[0];
        p[0] = p[3];
        p[3] = t;
        t = p[1];
        p[1] = p[2];
        p[2] = t;
    }
}

} // namespace Qor
