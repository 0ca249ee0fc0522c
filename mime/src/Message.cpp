#include "Message.h"

#include "MimePart.h"
#include "modCVMime.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"

#include <QLatin1StringView>

namespace cvmime10 {

namespace {

const QString kContentType = QStringLiteral("content-type");
const QString kContentDisposition = QStringLiteral("content-disposition");
const QString kContentTransferEncoding = QStringLiteral("content-transfer-encoding");
const QString kContentID = QStringLiteral("content-id");
constexpr QByteArrayView kName = "name=";
// The stem of the RFC 2231 forms name*= and filename*= (and their numbered sections).
constexpr QByteArrayView kExtendedName = "name";

bool has(const std::optional<QByteArrayView>& value, const char* what) {
    return value && QLatin1StringView(*value).contains(QLatin1StringView(what), Qt::CaseInsensitive);
}

// Media types whose content is data, not text: a single-part message of one of these is a file.
bool isDataType(QByteArrayView contentType) {
    const qsizetype semicolon = contentType.indexOf(';');
    const QLatin1StringView type =
        QLatin1StringView(semicolon < 0 ? contentType : contentType.first(semicolon)).trimmed();
    for (const char* top : {"image/", "audio/", "video/", "application/", "font/", "model/"})
        if (type.startsWith(QLatin1StringView(top), Qt::CaseInsensitive)) return true;
    return false;
}

// Numbered names stop after this many candidates; an attachment with none free is dropped.
constexpr int kLastNumber = 10001;

} // namespace

Message::Message()
    : headers_(std::make_shared<cvmime10::Headers>()), files_(std::make_shared<cvmime10::Files>()) {}

void Message::Reset() {
    base64Decode_ = DecodeOnFirstCall;
    multipart_ = 0;
    bodyPlain_.clear();
    bodyHTML_.clear();
    messageID_.clear();
    messageText_.clear();
    getHeadersOnly_ = false;
    // Clients that still hold the old collections keep them, contents and all.
    headers_ = std::make_shared<cvmime10::Headers>();
    files_ = std::make_shared<cvmime10::Files>();
    nextNumber_.clear();
}

void Message::ParseMessage(const QByteArray& sMessage) {
    // Waiting attachments keep a share of this buffer beyond the call, so it must be one that the
    // array owns, not a caller's raw memory.
    QByteArray owned = sMessage;
    if (!owned.data_ptr().isMutable()) owned = QByteArray(sMessage.constData(), sMessage.size());
    messageText_ = owned;
    // The part tree views this buffer; this share keeps it alive for the whole parse.
    const QByteArray text = messageText_;
    const QByteArrayView all(text);

    const qsizetype p = modCVMime::find(all, "\r\n\r\n");
    if (p < 0)
        throw platform::com::ComError(platform::com::err::InvalidCall,
                                      QStringLiteral("The message has no empty line after its header block."),
                                      QStringLiteral("Message.ParseMessage"));
    headers_->AddMultiple(text, all.first(p));
    const QByteArrayView body = all.sliced(p + 4);

    // The content type is read as the message's bytes: a huge one is not copied again.
    const Header* ct = headers_->find(kContentType);
    const QByteArray ctValue = ct ? ct->valueBytes() : QByteArray();
    if (!ct || !QLatin1StringView(ctValue).contains(QLatin1StringView("multipart"), Qt::CaseInsensitive) ||
        modCVMime::GetBoundaryBytes(ctValue).isEmpty()) {
        pSinglePart(body);
        return;
    }

    multipart_ = 1;
    MimePart root;
    root.Headers().Add(PartHeaders::ContentType, ctValue);
    root.setContent(body);
    try {
        root.frProcessParts();
        pDiscover(root);
    } catch (...) {
        multipart_ = 0;
        throw;
    }
    multipart_ = 0;
}

void Message::pSinglePart(QByteArrayView body) {
    // The message's own fields, in the bytes the leaf rules read.
    const QString* names[4] = {&kContentType, &kContentDisposition, &kContentTransferEncoding, &kContentID};
    QByteArray values[4];
    std::optional<QByteArrayView> fields[4];
    for (int i = 0; i < 4; ++i)
        if (const Header* h = headers_->find(*names[i])) {
            values[i] = h->valueBytes();
            fields[i] = QByteArrayView(values[i]);
        }
    pLeaf(Leaf{fields[0], fields[1], fields[2], fields[3], body}, true);
}

void Message::pDiscover(const MimePart& oMimePart) {
    if (oMimePart.Count() > 0) {
        for (const MimePart& sub : oMimePart)
            pDiscover(sub);
        return;
    }

    // A part without a content type is plain text (RFC 2045), header lines or none.
    const PartHeaders& headers = oMimePart.Headers();
    const auto field = [&](PartHeaders::Field f) {
        return headers.has(f) ? std::optional<QByteArrayView>(headers.value(f)) : std::nullopt;
    };
    pLeaf(Leaf{field(PartHeaders::ContentType), field(PartHeaders::ContentDisposition),
               field(PartHeaders::ContentTransferEncoding), field(PartHeaders::ContentID),
               oMimePart.Content(), oMimePart.isRemainder()},
          false);
}

void Message::pLeaf(const Leaf& leaf, bool wholeMessage) {
    enum class Kind { None, Html, Plain, Attachment } kind = Kind::None;
    if (has(leaf.contentType, "text/html")) kind = Kind::Html;
    if (!leaf.contentType || has(leaf.contentType, "text/plain")) kind = Kind::Plain;
    if (has(leaf.contentType, "name=") || has(leaf.disposition, "attachment") || leaf.remainder ||
        (leaf.contentType && !modCVMime::GetExtendedAttribute(*leaf.contentType, kExtendedName).isNull()))
        kind = Kind::Attachment;

    if (wholeMessage) {
        // A single-part message is its own text body, HTML included, unless it is a file: named,
        // or of a type whose content is data.
        if (kind == Kind::Html) kind = Kind::Plain;
        if (kind == Kind::None)
            kind = leaf.contentType && isDataType(*leaf.contentType) ? Kind::Attachment : Kind::Plain;
    }

    switch (kind) {
    case Kind::None:
        return;
    case Kind::Plain:
        bodyPlain_ = pDecodeText(leaf);
        return;
    case Kind::Html:
        bodyHTML_ = pDecodeText(leaf);
        return;
    case Kind::Attachment:
        break;
    }

    QString name;
    try {
        name = pAttachmentName(leaf);
    } catch (const platform::com::ComError&) {
        // A single-part message keeps its text as its plain body, and the parse still fails.
        if (wholeMessage) bodyPlain_ = pDecodeText(leaf);
        throw;
    }
    const QString fileName = pGetFilename(name);
    if (fileName.isEmpty()) return;
    pAddFile(leaf, fileName);
}

QString Message::pAttachmentName(const Leaf& leaf) const {
    // An RFC 2231 name outranks a plain one in either field, the disposition's the content type's.
    for (const auto& value : {leaf.disposition, leaf.contentType})
        if (value) {
            const QString extended = modCVMime::GetExtendedAttribute(*value, kExtendedName);
            if (!extended.isEmpty()) return extended;
        }

    QByteArray name;
    if (has(leaf.contentType, "name=")) name = modCVMime::GetAttributeBytes(*leaf.contentType, kName);
    if (has(leaf.disposition, "name=")) {
        // An empty name is no name: it does not replace the one the content type gave.
        const QByteArray named = modCVMime::GetAttributeBytes(*leaf.disposition, kName);
        if (!named.isEmpty()) name = named;
    }
    return name.isEmpty() ? QStringLiteral("unknown") : platform::codepage::fromAnsi(name);
}

QByteArray Message::pDecodeText(const Leaf& leaf) const {
    if (has(leaf.encoding, "base64")) {
        bool ok = false;
        QByteArray decoded = base64_.Decode(leaf.content, &ok);
        // Text that is not Base64 after all is shown as it came rather than lost.
        return ok ? decoded : leaf.content.toByteArray();
    }
    if (has(leaf.encoding, "quoted-printable")) return pDecodeQuotedPrintable(leaf.content);
    return leaf.content.toByteArray();
}

QByteArray Message::pDecodeQuotedPrintable(QByteArrayView content) const {
    // A part's content stops before the CR LF that belongs to the delimiter line after it. When
    // that line break is there, an "=" (and blanks) ending the content stood before it: a soft
    // line break, which the decoder alone would keep as text.
    const char* const end = content.data() + content.size();
    const char* const textEnd = messageText_.constData() + messageText_.size();
    if (textEnd - end >= 2 && end[0] == '\r' && end[1] == '\n') {
        qsizetype n = content.size();
        while (n > 0 && (content[n - 1] == ' ' || content[n - 1] == '\t'))
            --n;
        if (n > 0 && content[n - 1] == '=') content = content.first(n - 1);
    }
    return quotePrint_.Decode(content);
}

void Message::pAddFile(const Leaf& leaf, const QString& fileName) {
    const QByteArrayView content = leaf.content;
    auto file = std::make_shared<File>();
    file->setFileName(fileName);
    if (leaf.contentType) file->setContentType(leaf.contentType->toByteArray());
    if (leaf.encoding) {
        // The files of a message mostly share one transfer encoding, and so share its text.
        if (lastEncoding_ != *leaf.encoding) lastEncoding_ = leaf.encoding->toByteArray();
        file->setEncoding(lastEncoding_);
    }
    if (leaf.contentID) file->setContentID(leaf.contentID->toByteArray());

    if (has(leaf.encoding, "base64")) {
        if (base64Decode_ == DecodeOnParse) {
            file->setFileData(base64_.Decode(content));
            file->setDecoded(true);
            file->setFileLength(File::lengthOf(file->FileData().size()));
            file->setFileLengthEnc(-1);
        } else {
            // Kept as a share of the message text until first read.
            file->setFileDataEnc(messageText_, content.data() - messageText_.constData(), content.size());
            file->setFileLengthEnc(File::lengthOf(content.size()));
            file->setFileLength(-1);
            file->setDecoded(false);
        }
    } else if (has(leaf.encoding, "quoted-printable")) {
        file->setFileData(pDecodeQuotedPrintable(content));
        file->setFileLength(File::lengthOf(file->FileData().size()));
        file->setFileLengthEnc(File::lengthOf(content.size()));
    } else {
        file->setFileData(content.toByteArray());
        file->setFileLength(File::lengthOf(content.size()));
        file->setFileLengthEnc(-1);
    }
    files_->Add(file, fileName);
}

QString Message::pGetFilename(QString name) {
    if (!files_->Contains(name)) // puts name in key form
        return name;
    int number = nextNumber_.value(name, 1);
    for (; number <= kLastNumber; ++number) {
        QString candidate = QStringLiteral("[%1] ").arg(number) + name;
        if (!files_->Contains(candidate)) {
            nextNumber_.insert(name, number + 1);
            return candidate;
        }
    }
    nextNumber_.insert(name, number);
    return QString();
}

} // namespace cvmime10
