// The lobby server's message records, in namespace lobbyServerNS: the
// user-database, lobby/game-server, online user-database, authentication,
// lobby and report families.
#ifndef QV_PROTOCOL_LOBBYSERVERCODEC_H
#define QV_PROTOCOL_LOBBYSERVERCODEC_H

#define QV_CODEC_NS_OPEN namespace lobbyServerNS {
#define QV_CODEC_NS_CLOSE }
#define QV_CODEC_NSQ lobbyServerNS::
#define QV_CODEC_RECORDS(R)  \
    QV_RECORDS_SHARED(R)     \
    QV_RECORDS_GAMESERVER(R) \
    QV_RECORDS_LOBBY(R) QV_RECORDS_AUTH(R) QV_RECORDS_REPORT(R) QV_RECORDS_USERDB(R) QV_RECORDS_OLUSERDB(R)
#define QV_CODEC_IDS(M) \
    QV_IDS_USERDB(M) QV_IDS_GAMESERVER(M) QV_IDS_OLUSERDB(M) QV_IDS_AUTH(M) QV_IDS_LOBBY(M) QV_IDS_REPORT(M)

#include "codecInstance.h"
#include "MessageFactory.h"

#endif
