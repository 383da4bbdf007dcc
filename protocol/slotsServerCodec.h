// The slots game server's message records, in namespace slotsServerNS: the
// user-database, lobby/game-server and online user-database families it
// shares with the lobby server, and the slots database, tournament and game
// families. The module defines its own codec object over this table.
#ifndef QV_PROTOCOL_SLOTSSERVERCODEC_H
#define QV_PROTOCOL_SLOTSSERVERCODEC_H

#define QV_CODEC_NS_OPEN namespace slotsServerNS {
#define QV_CODEC_NS_CLOSE }
#define QV_CODEC_NSQ slotsServerNS::
#define QV_CODEC_RECORDS(R)  \
    QV_RECORDS_SHARED(R)     \
    QV_RECORDS_GAMESERVER(R) \
    QV_RECORDS_USERDB(R) QV_RECORDS_OLUSERDB(R) QV_RECORDS_SLOTSDB(R) QV_RECORDS_SLOTSTNMT(R) QV_RECORDS_SLOTSGAME(R)
#define QV_CODEC_IDS(M) \
    QV_IDS_USERDB(M) QV_IDS_SLOTSDB(M) QV_IDS_GAMESERVER(M) QV_IDS_OLUSERDB(M) QV_IDS_SLOTSTNMT(M) QV_IDS_SLOTSGAME(M)

#include "codecInstance.h"

#endif
