// The codec object handed to every connection, and the program's two
// dispatchers behind it. Each program defines them once, through the
// codec instance it compiles (see codecInstance.inc).
#ifndef QV_PROTOCOL_MESSAGEFACTORY_H
#define QV_PROTOCOL_MESSAGEFACTORY_H

#include <string>

// No state and no base. The networking library calls only these two
// operations: encodeMessage gives a new string with the whole frame (the
// caller deletes it) or null; decodeMessage gives the decoded block (released
// with one array delete) or null and stores the message id once the magic
// matched. Neither lets an exception out.
class MessageFactory final {
public:
    virtual std::string* encodeMessage(void* record, unsigned long id);
    virtual void* decodeMessage(std::string* data, unsigned long* id);
};

// The dispatchers: null for an unknown id. They let tag_codecFailure and
// allocation failures pass; MessageFactory turns those into null.
std::string* encodeMessage(void* record, unsigned long id);
void* decodeMessage(std::string* data, unsigned long* id);

#endif
