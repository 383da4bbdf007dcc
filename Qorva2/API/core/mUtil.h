// Bounded string, memory and time helpers exported by the framework library
// under plain C names, so that every program and module binds to the same
// implementation.
//
// Error numbers: 22 (EINVAL, a bad argument), 34 (ERANGE, the destination is
// too small) and 80 (kQvTruncated: the text was cut to fit, truncating mode of
// strncpy_s only). 80 is set literally: it is this library's own number and
// does not carry the meaning the host's errno table gives it.
//
// scanf_s and sscanf_s pass their arguments straight to vscanf / vsscanf:
// string targets take no buffer size. Never use them with an unbounded "%s" on
// text that comes from outside the program; give every "%s" a field width.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

// Error number of a text cut to fit (truncating mode).
#define QV_ETRUNCATED 80
// The count that puts strncpy_s into truncating mode.
#define QV_TRUNCATE (static_cast<size_t>(-1))

#if defined(__GNUC__)
#define QV_PRINTF_LIKE(fmtArg, firstArg) __attribute__((format(printf, fmtArg, firstArg)))
#define QV_SCANF_LIKE(fmtArg, firstArg) __attribute__((format(scanf, fmtArg, firstArg)))
#else
#define QV_PRINTF_LIKE(fmtArg, firstArg)
#define QV_SCANF_LIKE(fmtArg, firstArg)
#endif

extern "C" {

// Case-insensitive comparison ("A".."Z" fold to "a".."z"; other bytes compare
// as unsigned). Returns the difference of the first differing folded bytes.
int _stricmp(const char* a, const char* b);
// As _stricmp, stopping after the n-th character; n = 0 compares like _stricmp.
int _strnicmp(const char* a, const char* b, size_t n);
// Lower-cases "A".."Z" in place; returns s.
char* _strlwr(char* s);
// Writes value in radix 2..36 (digits 0-9 then a-z) into buf; radix 10 writes
// a value negative as a signed 32-bit number with "-"; other radixes treat it
// as unsigned. buf must hold 33 bytes for radix 2. Returns buf.
char* _xtoa(uint32_t value, char* buf, int radix);

// Formats into buf of size bytes. Bad arguments: errno 22, buf emptied, -1.
// Text longer than size - 1: errno 34, buf emptied, -1 (never overruns buf).
int vsprintf_s(char* buf, size_t size, const char* fmt, va_list args) QV_PRINTF_LIKE(3, 0);
int sprintf_s(char* buf, size_t size, const char* fmt, ...) QV_PRINTF_LIKE(3, 4);

// Formats at most size - 1 characters into buf. Returns the full length when
// it is at most count (even if buf holds it cut), else cuts the text to count
// characters and returns -1. Bad arguments: errno 22, buf emptied, -1.
int vsnprintf_s(char* buf, size_t size, size_t count, const char* fmt, va_list args) QV_PRINTF_LIKE(4, 0);
int snprintf_s(char* buf, size_t size, size_t count, const char* fmt, ...) QV_PRINTF_LIKE(4, 5);

// Opens with fopen; 0 on success, 22 on a bad argument or a failed open.
int fopen_s(FILE** file, const char* path, const char* mode);

// See the note at the top of this file about "%s".
int scanf_s(const char* fmt, ...) QV_SCANF_LIKE(1, 2);
int sscanf_s(const char* text, const char* fmt, ...) QV_SCANF_LIKE(2, 3);

// 0, or 22 (null pointer) / 34 (dstSize below count); dst untouched on error.
int memcpy_s(void* dst, size_t dstSize, const void* src, size_t count);
// 0, or 22 (null pointer) / 34 (does not fit); dst untouched on error.
int strcpy_s(char* dst, size_t size, const char* src);
// Copies at most count characters of src. Not fitting: dst emptied, 22.
// With count = QV_TRUNCATE a source that does not fit is cut to size - 1
// characters and the result is 80.
int strncpy_s(char* dst, size_t size, const char* src, size_t count);
// 0, or 22 (null pointer) / 34 (does not fit); dst untouched on error.
int strcat_s(char* dst, size_t size, const char* src);
// Re-entrant tokenizer: all state lives in *context. After the last token a
// call with a null text fails with errno 22 and returns null.
char* strtok_s(char* text, const char* delim, char** context);
// _strlwr with checks: 22 for null, 34 when the text is longer than size.
int strlwr_s(char* s, size_t size);

// Time texts (26 bytes: 24 characters, a line feed and the terminator) and
// broken-down records; 0 on success, 22 on a bad argument.
int ctime_s(char* buf, size_t size, const time_t* time);
int asctime_s(char* buf, size_t size, const struct tm* tm);
int gmtime_s(struct tm* tm, const time_t* time);
int localtime_s(struct tm* tm, const time_t* time);

} // extern "C"

namespace Qor {

// Byte reversal of 16- and 32-bit values in place.
void swapWords(void* values, int count);
void swapLongs(void* values, int count);

} // namespace Qor
