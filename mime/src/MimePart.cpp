#include "MimePart.h"

#include "modCVMime.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"

namespace cvmime10 {

namespace {

const QString kContentType = QStringLiteral("content-type");

bool isMultipart(const Header* contentType) {
    return contentType && contentType->Value().contains(QLatin1String("multipart"), Qt::CaseInsensitive);
}

} // namespace

MimePart::MimePart() : m_headers(std::make_unique<cvmime10::Headers>()) {}

const MimePart& MimePart::Parts(int Index) const {
    if (Index < 1 || Index > Count())
        platform::com::RaiseRuntimeError(platform::com::err::SubscriptOutOfRange,
                                         QStringLiteral("MimePart.Parts"));
    return *m_parts[size_t(Index - 1)];
}

void MimePart::frProcessParts(int level) {
    const Header* ct = m_headers->find(kContentType);
    const QByteArray boundary =
        platform::codepage::toAnsi(modCVMime::GetBoundary(ct ? ct->Value() : QString()));
    const QByteArrayView reduced = modCVMime::GetParts(m_content, boundary);
    const QByteArray delimiter = "--" + boundary + "\r\n";

    // The text before the first delimiter is never a part.
    qsizetype pos = modCVMime::find(reduced, delimiter);
    if (pos < 0) return;
    pos += delimiter.size();
    for (;;) {
        const qsizetype next = modCVMime::find(reduced, delimiter, pos);
        const QByteArrayView segment = reduced.sliced(pos, (next < 0 ? reduced.size() : next) - pos);

        const qsizetype h = modCVMime::find(segment, "\r\n\r\n");
        // A segment without an empty line, or with nothing after it, is no part.
        if (h >= 0 && h + 4 < segment.size()) {
            auto sub = std::make_unique<MimePart>();
            sub->m_headers->AddMultiple(segment.first(h));
            sub->m_content = segment.sliced(h + 4);
            if (level < MaxLevels && isMultipart(sub->m_headers->find(kContentType)))
                sub->frProcessParts(level + 1);
            m_parts.push_back(std::move(sub));
        }
        if (next < 0) break;
        pos = next + delimiter.size();
    }
}

} // namespace cvmime10
