// The client's codec object over its message table. No exception may reach
// the networking library: every failure is a null result.
#include <MessageFactory.h>

#include "slotsClientCodec.h"

std::string* encodeMessage(void* record, unsigned long id)
{
    return slotsClientNS::qvEncodeMessage(record, id);
}

void* decodeMessage(std::string* data, unsigned long* id)
{
    return slotsClientNS::qvDecodeMessage(data, id);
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
