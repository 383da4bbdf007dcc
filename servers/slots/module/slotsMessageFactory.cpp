// The module's codec object over the slots server's message table. No
// exception may reach the networking library: every failure is a null result.
#include <MessageFactory.h>

#include "slotsServerCodec.h"

std::string* encodeMessage(void* record, unsigned long id)
{
    return slotsServerNS::qvEncodeMessage(record, id);
}

void* decodeMessage(std::string* data, unsigned long* id)
{
    return slotsServerNS::qvDecodeMessage(data, id);
}

std::string* MessageFactory::encodeMessage(void* record, unsigned long id)
{
    try {
        return ::encodeMessage(record, id);
    } catch (...) {
        return nullptr;
    }
}

void* MessageFactory::decodeMessage(std::string* data, unsigned long* id)
{
    try {
        return ::decodeMessage(data, id);
    } catch (...) {
        return nullptr;
    }
}

void MessageFactory::releaseMessage(void* record)
{
    delete[] static_cast<char*>(record);
}
