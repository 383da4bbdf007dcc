// Download, 100-109: the files a download server hands out in chunks.
// Field forms and list shapes: codecRecords.h.
#ifndef QV_PROTOCOL_RECORDS_DOWNLOAD_H
#define QV_PROTOCOL_RECORDS_DOWNLOAD_H
// The record tables keep their hand layout, a record's fields as they group.
// clang-format off

// Pings come from the server and go back unchanged.
#define QV_REC_downloadPing QV_F(mULong, value1) QV_F(mULong, value2)
// `head` is always 2; `variant` 2 for a download queued with its first flag.
#define QV_REC_downloadGetFile QV_F(mUByte, head) QV_F(mUByte, variant) QV_F(cString, fileName)
// Every chunk but the last is `chunkSize` bytes long.
#define QV_REC_downloadBegin \
    QV_F(mULong, transferId) QV_F(mULong, fileSize) QV_F(mUShort, chunkSize) QV_F(cString, fileName)
// `value` is carried and not read; chunks count from 0.
#define QV_REC_downloadFileChunk                                                  \
    QV_F(mULong, transferId) QV_F(mULong, value) QV_F(mUShort, chunkIndex)          \
    QV_V(mUShort, mUByte, dataLength, data)
#define QV_REC_downloadRetry QV_F(mULong, value1) QV_F(mULong, value2)
#define QV_REC_downloadSuccess QV_F(mULong, transferId)
#define QV_REC_downloadCancel QV_F(mULong, transferId)
#define QV_REC_downloadFileNotFound QV_F(cString, fileName)
#define QV_REC_downloadValidateChunk QV_F(mULong, transferId) QV_F(mUShort, chunkIndex)
#define QV_REC_downloadRetryFile \
    QV_F(mUByte, head) QV_F(mUByte, variant) QV_F(cString, fileName) QV_F(mULong, value)

#define QV_RECORDS_DOWNLOAD(R)                                                    \
    R(downloadPing) R(downloadGetFile) R(downloadBegin) R(downloadFileChunk)        \
    R(downloadRetry) R(downloadSuccess) R(downloadCancel) R(downloadFileNotFound)   \
    R(downloadValidateChunk) R(downloadRetryFile)

#define QV_IDS_DOWNLOAD(M)                                                        \
    M(100, downloadPing, 16) M(101, downloadGetFile, 256) M(102, downloadBegin, 256) \
    M(103, downloadFileChunk, 1048) M(104, downloadRetry, 0)                        \
    M(105, downloadSuccess, 0) M(106, downloadCancel, 0)                            \
    M(107, downloadFileNotFound, 0) M(108, downloadValidateChunk, 0)                \
    M(109, downloadRetryFile, 256)

QV_MESSAGE_FAMILY(downloadMsg, QV_IDS_DOWNLOAD)

// clang-format on
#endif
