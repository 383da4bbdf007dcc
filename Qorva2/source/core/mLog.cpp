// The log front end of the application object and the hexadecimal dump of
// the platform interface. The platform interface owns the log file and puts
// the time in front of each line (sysIFace::log).
#include <cstdarg>
#include <cstdio>

#include "mApp.h"
#include "sysIFace.h"

namespace Qor {

namespace {

void logFormatted(char const* format, va_list ap)
{
    if (!format)
        return;
    char buf[4096]; // at most 4095 characters; a longer text is cut
    std::vsnprintf(buf, sizeof buf, format, ap);
    mApp::sys->log(buf);
}

} // namespace

void mApp::enableLogging(bool on)
{
    if (sys)
        sys->logOff = !on;
}

void mApp::writeLog(char const* format, ...)
{
    if (!sys)
        return;
    va_list ap;
    va_start(ap, format);
    logFormatted(format, ap);
    va_end(ap);
}

void mApp::mTrace2(int bits, char const* format, ...)
{
    if (!sys || (bits & traceMask) == 0)
        return;
    va_list ap;
    va_start(ap, format);
    logFormatted(format, ap);
    va_end(ap);
}

void mApp::mTrace(mTraceBit, char const*, ...) {}

void mApp::mTrace(int, char const*, ...) {}

void mApp::hexDumpLog(unsigned char const* data, int length)
{
    if (sys)
        sys->logHex(data, length);
}

// One line per 16 bytes: "\t%08lx: ", four groups of four bytes in upper-case
// hex (blanks past the end), each group followed by a blank, then the bytes
// as characters between asterisks (non-printing bytes as '.').
void sysIFace::logHex(unsigned char const* data, int length)
{
    if (!data || length < 1)
        return;
    static char const hex[] = "0123456789ABCDEF";
    for (int offset = 0; offset < length; offset += 16) {
        char line[80];
        int n = std::snprintf(line, sizeof line, "\t%08lx: ", static_cast<unsigned long>(offset));
        int count = length - offset < 16 ? length - offset : 16;
        for (int i = 0; i < 16; ++i) {
            if (i < count) {
                unsigned char b = data[offset + i];
                line[n++] = hex[b >> 4];
                line[n++] = hex[b & 15];
            } else {
                line[n++] = ' ';
                line[n++] = ' ';
            }
            if (i % 4 == 3)
                line[n++] = ' ';
        }
        line[n++] = '*';
        for (int i = 0; i < 16; ++i) {
            if (i < count) {
                unsigned char b = data[offset + i];
                line[n++] = (b >= 32 && b <= 126) ? static_cast<char>(b) : '.';
            } else {
                line[n++] = ' ';
            }
        }
        line[n++] = '*';
        line[n] = '\0';
        log(line);
    }
}

} // namespace Qor
