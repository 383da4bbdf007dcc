// The message catalogue, written once: every record's fields in wire order,
// and every family's ids with the record and the initial decode-block
// capacity of each, one file per family under records/. Everything else
// (record types, encoders, decoders, the id table, the typed ids and the
// typed dispatch, test fill and comparison) is generated from these lists by
// messageIds.h and codecInstance.h / codecInstance.inc.
//
// Field forms (only expanded while a generator has them defined):
//   QV_F(type, name)                       one base-type field
//   QV_A(type, name, n)                    n base-type fields held as an array
//   QV_R(record, name)                     a nested record, inline
//   QV_RA(record, name, n)                 n nested records held as an array
//   QV_V(countType, type, countName, name) count, then count base-type values
//   QV_VR(countType, record, countName, name) count, then count records
//   QV_FA(type, name, alias)               one base-type field that code may
//                                          also reach by an older name
// Base types: bool int mLong mULong mShort mUShort mByte mUByte mI64
// mLongLong cString. A record named X is the type tag_X.
//
// Record lists R(name) are in dependency order: a record comes after the
// records it nests. Id lists are M(id, name, initialCapacity), 0 = 1024.
// Each id has a record of its own (a record listed for two ids does not
// build); two ids with the same fields get two records, the second defined
// as the first (#define QV_REC_b QV_REC_a).
//
// A family file defines QV_REC_x for its records, QV_RECORDS_F(R) and
// QV_IDS_F(M), and ends with QV_MESSAGE_FAMILY(fMsg, QV_IDS_F), which names
// its ids fMsg::x. A new family is a new file here plus its #include below;
// the programs that speak it add its two lists to their codec instance.
//
// Records 216 (token), 1022 (confirmation code), 1053 (token) and 1055
// (ticket) carry secrets: no code may log or dump them.
#ifndef QV_PROTOCOL_CODECRECORDS_H
#define QV_PROTOCOL_CODECRECORDS_H

#include "messageIds.h"

// Everywhere but in the record declaration an aliased field is a plain one.
#define QV_FA(t, n, alias) QV_F(t, n)

#include "records/shared.h"
#include "records/gameServer.h"
#include "records/lobby.h"
#include "records/download.h"
#include "records/auth.h"
#include "records/report.h"
#include "records/userDb.h"
#include "records/olUserDb.h"
#include "records/slotsDb.h"
#include "records/slotsTournament.h"
#include "records/slotsGame.h"

#endif
