// The codec object handed to every connection, the interface through which
// the networking library calls it, and the program's two dispatchers behind
// it. The programs and the library include this one header, so both sides
// agree on the types they pass around. Each program defines the two
// operations once, through the codec instance it compiles (see
// codecInstance.inc); a test program may define them itself.
#ifndef QV_PROTOCOL_MESSAGEFACTORY_H
#define QV_PROTOCOL_MESSAGEFACTORY_H

#include <string>

// What the networking library sees of a codec object: the three operations,
// in this slot order. It calls them through this interface and nothing else.
// encodeMessage gives a new string with the whole frame (the caller deletes
// it) or null; decodeMessage gives the decoded block or null and stores the
// message id once the magic matched; releaseMessage frees a block that
// decodeMessage gave. A codec built into a loadable module allocates with
// the module's own allocator, so only the codec that made a block may free
// it. None lets an exception out.
class MessageCodec {
public:
    virtual std::string* encodeMessage(void* record, unsigned long id) = 0;
    virtual void* decodeMessage(std::string* data, unsigned long* id) = 0;
    virtual void releaseMessage(void* record) = 0;

protected:
    ~MessageCodec() = default; // owners delete the MessageFactory they made
};

// The codec object a program hands to its connections: no state, and the
// three operations in the interface's slots. Each program defines them once;
// its decoded blocks are released with one array delete of its own.
class MessageFactory final : public MessageCodec {
public:
    std::string* encodeMessage(void* record, unsigned long id) override;
    void* decodeMessage(std::string* data, unsigned long* id) override;
    void releaseMessage(void* record) override;
};

// The dispatchers: null for an unknown id. They let tag_codecFailure and
// allocation failures pass; MessageFactory turns those into null.
std::string* encodeMessage(void* record, unsigned long id);
void* decodeMessage(std::string* data, unsigned long* id);

#endif
