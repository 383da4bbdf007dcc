// The slots client's message records, in namespace slotsClientNS: the
// lobby/game-server family up to 428 and the slots tournament and game
// families. The client module defines its own codec object over this table.
#ifndef QV_PROTOCOL_SLOTSCLIENTCODEC_H
#define QV_PROTOCOL_SLOTSCLIENTCODEC_H

#define QV_CODEC_NS_OPEN namespace slotsClientNS {
#define QV_CODEC_NS_CLOSE }
#define QV_CODEC_NSQ slotsClientNS::
#define QV_CODEC_RECORDS(R) \
    QV_RECORDS_SHARED(R) QV_RECORDS_GAMESERVER(R) QV_RECORDS_SLOTSTNMT(R) QV_RECORDS_SLOTSGAME(R)
#define QV_CODEC_IDS(M) QV_IDS_GAMESERVER_HANDOVER(M) QV_IDS_SLOTSTNMT(M) QV_IDS_SLOTSGAME(M)

#include "codecInstance.h"

#endif
