#include "Message.h"

#include "MimePart.h"
#include "modCVMime.h"

#include "platform/com/ComError.h"

namespace cvmime10 {

namespace {

const QString kContentType = QStringLiteral("content-type");
const QString kContentDisposition = QStringLiteral("content-disposition");
const QString kContentTransferEncoding = QStringLiteral("content-transfer-encoding");
const QString kContentID = QStringLiteral("content-id");
const QString kName = QStringLiteral("name=");

bool has(const Header* h, QLatin1String what) {
    return h && h->Value().contains(what, Qt::CaseInsensitive);
}

bool has(const QString& value, QLatin1String what) {
    return value.contains(what, Qt::CaseInsensitive);
}

// Numbered names stop after this many candidates; an attachment with none free is dropped.
constexpr int kLastNumber = 10001;

} // namespace

Message::Message()
    : m_headers(std::make_shared<cvmime10::Headers>()), m_files(std::make_shared<cvmime10::Files>()) {}

void Message::Reset() {
    m_base64Decode = DecodeOnFirstCall;
    m_multipart = 0;
    m_bodyPlain.clear();
    m_bodyHTML.clear();
    m_messageID.clear();
    m_messageText.clear();
    m_getHeadersOnly = false;
    // Clients that still hold the old collections keep them, contents and all.
    m_headers = std::make_shared<cvmime10::Headers>();
    m_files = std::make_shared<cvmime10::Files>();
    m_nextNumber.clear();
}

void Message::ParseMessage(const QByteArray& sMessage) {
    // Waiting attachments keep a share of this buffer beyond the call, so it must be one that the
    // array owns, not a caller's raw memory.
    QByteArray owned = sMessage;
    if (!owned.data_ptr().isMutable()) owned = QByteArray(sMessage.constData(), sMessage.size());
    m_messageText = owned;
    // The part tree views this buffer; this share keeps it alive for the whole parse.
    const QByteArray text = m_messageText;
    const QByteArrayView all(text);

    const qsizetype p = modCVMime::find(all, "\r\n\r\n");
    if (p < 0)
        throw platform::com::ComError(platform::com::err::InvalidCall,
                                      QStringLiteral("The message has no empty line after its header block."),
                                      QStringLiteral("Message.ParseMessage"));
    m_headers->AddMultiple(all.first(p));
    const QByteArrayView body = all.sliced(p + 4);

    const Header* ct = m_headers->find(kContentType);
    if (!has(ct, QLatin1String("multipart"))) {
        m_bodyPlain = body.toByteArray();
        return;
    }
    const QString ctValue = ct->Value();
    if (modCVMime::GetBoundary(ctValue).isEmpty()) {
        m_bodyPlain = body.toByteArray();
        return;
    }

    m_multipart = 1;
    MimePart root;
    root.Headers().Add(kContentType, ctValue);
    root.setContent(body);
    try {
        root.frProcessParts();
        if (root.Headers().Count() > 0) pDiscover(root);
    } catch (...) {
        m_multipart = 0;
        throw;
    }
    m_multipart = 0;
}

void Message::pDiscover(const MimePart& oMimePart) {
    if (oMimePart.Count() > 0) {
        for (const auto& sub : oMimePart)
            pDiscover(*sub);
        return;
    }

    const cvmime10::Headers& headers = oMimePart.Headers();
    const Header* ct = headers.find(kContentType);
    if (!ct) return;
    const QString ctValue = ct->Value();
    const Header* disposition = headers.find(kContentDisposition);

    enum class Kind { None, Html, Plain, Attachment } kind = Kind::None;
    if (has(ctValue, QLatin1String("text/html"))) kind = Kind::Html;
    if (has(ctValue, QLatin1String("text/plain"))) kind = Kind::Plain;
    if (has(ctValue, QLatin1String("name="))) kind = Kind::Attachment;

    QString name;
    if (kind == Kind::Attachment) {
        name = modCVMime::GetAttribute(ctValue, kName);
        if (has(disposition, QLatin1String("name=")))
            name = modCVMime::GetAttribute(disposition->Value(), kName);
    } else if (has(disposition, QLatin1String("attachment"))) {
        kind = Kind::Attachment;
        name = modCVMime::GetAttribute(disposition->Value(), kName);
    }

    const Header* encodingHeader = headers.find(kContentTransferEncoding);
    const QString encoding = encodingHeader ? encodingHeader->Value() : QString();
    const QByteArrayView content = oMimePart.Content();

    switch (kind) {
    case Kind::None:
        return;
    case Kind::Plain:
        m_bodyPlain = has(encoding, QLatin1String("quoted-printable")) ? m_quotePrint.Decode(content)
                                                                       : content.toByteArray();
        return;
    case Kind::Html:
        m_bodyHTML = has(encoding, QLatin1String("quoted-printable")) ? m_quotePrint.Decode(content)
                                                                      : content.toByteArray();
        return;
    case Kind::Attachment:
        break;
    }

    if (name.isEmpty()) name = QStringLiteral("unknown");
    const QString fileName = pGetFilename(name);
    if (fileName.isEmpty()) return;

    auto file = std::make_shared<File>();
    file->setFileName(fileName);
    file->setContentType(ctValue);
    if (encodingHeader) file->setEncoding(encoding);
    if (const Header* id = headers.find(kContentID)) file->setContentID(id->Value());

    if (has(encoding, QLatin1String("base64"))) {
        if (m_base64Decode == DecodeOnParse) {
            file->setFileData(m_base64.Decode(content));
            file->setDecoded(true);
            file->setFileLength(File::lengthOf(file->FileData().size()));
            file->setFileLengthEnc(-1);
        } else {
            // Kept as a share of the message text until first read.
            file->setFileDataEnc(m_messageText, content.data() - m_messageText.constData(), content.size());
            file->setFileLengthEnc(File::lengthOf(content.size()));
            file->setFileLength(-1);
            file->setDecoded(false);
        }
    } else if (has(encoding, QLatin1String("quoted-printable"))) {
        file->setFileData(m_quotePrint.Decode(content));
        file->setFileLength(File::lengthOf(file->FileData().size()));
        file->setFileLengthEnc(File::lengthOf(content.size()));
    } else {
        file->setFileData(content.toByteArray());
        file->setFileLength(File::lengthOf(content.size()));
        file->setFileLengthEnc(-1);
    }
    m_files->Add(file, fileName);
}

QString Message::pGetFilename(QString name) {
    if (!m_files->Contains(name)) // lower-cases name
        return name;
    int number = m_nextNumber.value(name, 1);
    for (; number <= kLastNumber; ++number) {
        QString candidate = QStringLiteral("[%1] ").arg(number) + name;
        if (!m_files->Contains(candidate)) {
            m_nextNumber.insert(name, number + 1);
            return candidate;
        }
    }
    m_nextNumber.insert(name, number);
    return QString();
}

} // namespace cvmime10
