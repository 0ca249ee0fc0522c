#pragma once

#include "Base64.h"
#include "Files.h"
#include "Headers.h"
#include "QuotePrint.h"
#include "_Message.h"

#include <QHash>

namespace cvmime10 {

class MimePart;

class Message : public _Message {
public:
    Message();

    DecodeMethod Base64Decode() const override { return m_base64Decode; }
    void setBase64Decode(DecodeMethod eDecodeMethod) override { m_base64Decode = eDecodeMethod; }
    QByteArray BodyHTML() const override { return m_bodyHTML; }
    QByteArray BodyPlain() const override { return m_bodyPlain; }
    FilesPtr Files() const override { return m_files; }
    HeadersPtr Headers() const override { return m_headers; }
    bool GetHeadersOnly() const override { return m_getHeadersOnly; }
    void setGetHeadersOnly(bool bGetHeadersOnly) override { m_getHeadersOnly = bGetHeadersOnly; }
    QString MessageID() const override { return m_messageID; }
    QByteArray MessageText() const override { return m_messageText; }
    void ParseMessage(const QByteArray& sMessage) override;
    void Reset() override;

private:
    void pDiscover(const MimePart& oMimePart);
    QString pGetFilename(QString name);

    Base64 m_base64;
    std::shared_ptr<cvmime10::Headers> m_headers;
    std::shared_ptr<cvmime10::Files> m_files;
    QuotePrint m_quotePrint;
    DecodeMethod m_base64Decode = DecodeOnFirstCall;
    std::int32_t m_multipart = 0;
    QByteArray m_bodyPlain;
    QByteArray m_bodyHTML;
    QString m_messageID;
    QByteArray m_messageText;
    bool m_getHeadersOnly = false;

    // Per taken file name, the first number not yet known to be taken, so that many attachments
    // of one name do not each try every number again. Valid because the parse only ever adds to
    // m_files; Reset clears it with the collection.
    QHash<QString, int> m_nextNumber;
};

} // namespace cvmime10
