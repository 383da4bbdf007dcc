// The codec object handed to every connection, and the program's two
// dispatchers behind it. This one declaration is shared by the programs and
// the networking library: the library calls the object through it, so both
// sides agree on the type they pass around. Each program defines the two
// operations once, through the codec instance it compiles (see
// codecInstance.inc); a test program may define them itself.
#ifndef QV_PROTOCOL_MESSAGEFACTORY_H
#define QV_PROTOCOL_MESSAGEFACTORY_H

#include <string>

// No state and no base. encodeMessage gives a new string with the whole frame
// (the caller deletes it) or null; decodeMessage gives the decoded block
// (released with one array delete) or null and stores the message id once
// the magic matched. Neither lets an exception out. The class is not final,
// so that the library's calls stay virtual and reach the program's own
// definitions; the destructor comes last and keeps the two operations in
// the first two slots.
class MessageFactory {
public:
    virtual std::string* encodeMessage(void* record, unsigned long id);
    virtual void* decodeMessage(std::string* data, unsigned long* id);
    virtual ~MessageFactory() = default;
};

// The dispatchers: null for an unknown id. They let tag_codecFailure and
// allocation failures pass; MessageFactory turns those into null.
std::string* encodeMessage(void* record, unsigned long id);
void* decodeMessage(std::string* data, unsigned long* id);

#endif
