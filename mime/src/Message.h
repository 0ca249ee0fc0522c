#pragma once

#include "Base64.h"
#include "Files.h"
#include "Headers.h"
#include "QuotePrint.h"
#include "cvmime10/IMessage.h"

#include <QHash>
#include <optional>

namespace cvmime10 {

class MimePart;

class Message : public IMessage {
public:
    Message();

    DecodeMethod Base64Decode() const override { return base64Decode_; }
    void setBase64Decode(DecodeMethod eDecodeMethod) override { base64Decode_ = eDecodeMethod; }
    QByteArray BodyHTML() const override { return bodyHTML_; }
    QByteArray BodyPlain() const override { return bodyPlain_; }
    FilesPtr Files() const override { return files_; }
    HeadersPtr Headers() const override { return headers_; }
    bool GetHeadersOnly() const override { return getHeadersOnly_; }
    void setGetHeadersOnly(bool bGetHeadersOnly) override { getHeadersOnly_ = bGetHeadersOnly; }
    QString MessageID() const override { return messageID_; }
    QByteArray MessageText() const override { return messageText_; }
    void ParseMessage(const QByteArray& sMessage) override;
    void Reset() override;

private:
    // What the walk reads of a leaf (a body part, or a single-part message): four header values
    // as the message's bytes, each absent when the leaf has no such field, and its content.
    struct Leaf {
        std::optional<QByteArrayView> contentType, disposition, encoding, contentID;
        QByteArrayView content;
        // The raw rest of a body past the part cap: kept as a file, never shown as text.
        bool remainder = false;
    };

    void pSinglePart(QByteArrayView body);
    void pDiscover(const MimePart& oMimePart);
    // Turns a leaf into the HTML body, the plain body or a File.
    void pLeaf(const Leaf& leaf, bool wholeMessage);
    QString pAttachmentName(const Leaf& leaf) const;
    // A text body decoded by its transfer encoding.
    QByteArray pDecodeText(const Leaf& leaf) const;
    // Quoted-printable content that is a view into the message text.
    QByteArray pDecodeQuotedPrintable(QByteArrayView content) const;
    void pAddFile(const Leaf& leaf, const QString& fileName);
    QString pGetFilename(QString name);

    Base64 base64_;
    std::shared_ptr<cvmime10::Headers> headers_;
    std::shared_ptr<cvmime10::Files> files_;
    QuotePrint quotePrint_;
    DecodeMethod base64Decode_ = DecodeOnFirstCall;
    std::int32_t multipart_ = 0;
    QByteArray bodyPlain_;
    QByteArray bodyHTML_;
    QString messageID_;
    QByteArray messageText_;
    bool getHeadersOnly_ = false;

    // Per taken file name, the first number not yet known to be taken, so that many attachments
    // of one name do not each try every number again. Valid because the parse only ever adds to
    // files_; Reset clears it with the collection.
    QHash<QString, int> nextNumber_;
    // The transfer encoding text of the last file made, shared with the next one of that text.
    QByteArray lastEncoding_;
};

} // namespace cvmime10
