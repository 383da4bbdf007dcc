// The portable part of the platform interface: its life cycle, the factory
// and the free helpers of the platform layer. The timer service and the hex
// dump of the log live beside the timers and the log.
#include "macIFace.h"

#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

#include "mApp.h"

namespace Qor {

sysIFace::sysIFace() = default;

sysIFace::~sysIFace()
{
    if (mApp::app)
        mApp::app->removeIdle(this);
}

sysIFace* sysIFace::create()
{
    return new macIFace();
}

void NewCStrToPStr(char const* text, unsigned char* out)
{
    if (!out)
        return;
    size_t n = text ? std::strlen(text) : 0;
    if (n > 255)
        n = 255; // a length byte cannot say more
    std::memmove(out + 1, text, n);
    out[0] = static_cast<unsigned char>(n);
}

void NewPStrToCStr(unsigned char const* text, char* out)
{
    if (!out)
        return;
    if (!text) {
        out[0] = 0;
        return;
    }
    size_t n = text[0];
    std::memmove(out, text + 1, n); // the buffers may be the same
    out[n] = 0;
}

} // namespace Qor

extern "C" int ioctlsocket(unsigned int socket, long command, unsigned long* argument)
{
    return ::ioctl(static_cast<int>(socket), static_cast<unsigned long>(command), argument);
}

extern "C" int closesocket(unsigned int socket)
{
    return ::close(static_cast<int>(socket));
}
