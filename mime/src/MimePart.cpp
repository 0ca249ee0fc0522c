#include "MimePart.h"

#include "modCVMime.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"

#include <QLatin1StringView>

namespace cvmime10 {

namespace {

bool isMultipart(const PartHeaders& headers) {
    return headers.has(PartHeaders::ContentType) &&
           QLatin1StringView(headers.value(PartHeaders::ContentType))
               .contains(QLatin1StringView("multipart"), Qt::CaseInsensitive);
}

} // namespace

const MimePart& MimePart::Parts(int Index) const {
    if (Index < 1 || Index > Count())
        platform::com::RaiseRuntimeError(platform::com::err::SubscriptOutOfRange,
                                         QStringLiteral("MimePart.Parts"));
    return parts_[size_t(Index - 1)];
}

void MimePart::frProcessParts() {
    int partsLeft = MaxParts;
    split(1, partsLeft);
}

void MimePart::split(int level, int& partsLeft) {
    const QByteArray boundary = modCVMime::GetBoundaryBytes(headers_.value(PartHeaders::ContentType));
    const QByteArrayView reduced = modCVMime::GetParts(content_, boundary);
    // When the text was cut short before its end, a closing delimiter follows it.
    const bool closed = reduced.data() + reduced.size() != content_.data() + content_.size();
    const QByteArray delimiter = "--" + boundary + "\r\n";

    // The text before the first delimiter is never a part. The segments after the delimiters
    // are found a batch at a time (as many as parts may still be made) before their parts are
    // made, so that the parts are stored without a growing array's spare room and copies, which
    // would cost more than the parts themselves in a message of many small ones.
    const qsizetype step = delimiter.size();
    std::vector<qsizetype> starts;
    qsizetype at = modCVMime::find(reduced, delimiter);
    while (at >= 0 && partsLeft > 0) {
        starts.clear();
        for (; at >= 0 && qsizetype(starts.size()) < partsLeft;
             at = modCVMime::find(reduced, delimiter, at + step))
            starts.push_back(at + step);
        parts_.reserve(parts_.size() + starts.size());

        for (size_t i = 0; i < starts.size() && partsLeft > 0; ++i) {
            const qsizetype pos = starts[i];
            // A segment ends at the next delimiter (`at` after the batch's last), or at the end.
            qsizetype next = i + 1 < starts.size() ? starts[i + 1] - step : at;
            QByteArrayView segment = reduced.sliced(pos, (next < 0 ? reduced.size() : next) - pos);

            // A part without header lines begins with its empty line; otherwise the first empty
            // line ends its header block. A segment without one, or with nothing after it, is
            // no part.
            const bool headerless = segment.startsWith("\r\n");
            const qsizetype h = headerless ? -2 : modCVMime::find(segment, "\r\n\r\n");
            if ((!headerless && h < 0) || h + 4 >= segment.size()) continue;
            // Without header lines, a part of nothing but the line break before the next
            // delimiter holds nothing to keep.
            if (headerless && (next >= 0 || closed) && segment == "\r\n\r\n") continue;
            MimePart& sub = parts_.emplace_back();
            if (partsLeft == 1 && next >= 0) { // the last part the cap allows: the rest is not split
                segment = reduced.sliced(pos);
                next = -1;
                sub.remainder_ = true;
            }
            --partsLeft;
            if (!headerless) sub.headers_.AddMultiple(segment.first(h));
            QByteArrayView content = segment.sliced(h + 4);
            // The line break before a delimiter line belongs to the delimiter, not to the content.
            if ((next >= 0 || closed) && content.endsWith("\r\n")) content.chop(2);
            sub.content_ = content;
            if (level < MaxLevels && !sub.remainder_ && isMultipart(sub.headers_))
                sub.split(level + 1, partsLeft);
        }
    }
}

} // namespace cvmime10
