// The lobby client's message records, in namespace lobbyClientNS: the
// download family and the lobby family up to 1062.
#ifndef QV_PROTOCOL_LOBBYCLIENTCODEC_H
#define QV_PROTOCOL_LOBBYCLIENTCODEC_H

#define QV_CODEC_NS_OPEN namespace lobbyClientNS {
#define QV_CODEC_NS_CLOSE }
#define QV_CODEC_NSQ lobbyClientNS::
#define QV_CODEC_RECORDS(R) QV_RECORDS_DOWNLOAD(R) QV_RECORDS_LOBBY(R)
#define QV_CODEC_IDS(M) QV_IDS_DOWNLOAD(M) QV_IDS_LOBBY_CLIENT(M)

#include "codecInstance.h"
#include "MessageFactory.h"

#endif
