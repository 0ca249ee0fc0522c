#include "ObjectModel.h"

#include "cvcomm121/ICommands.h"

#include <QtAlgorithms>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cvcomm121::objectmodel {

namespace {

// The field without the spaces around it (only the space: the server pads with nothing else).
QStringView WithoutOuterSpaces(QStringView field) {
    qsizetype b = 0;
    qsizetype e = field.size();
    while (b < e && field[b] == u' ')
        ++b;
    while (e > b && field[e - 1] == u' ')
        --e;
    return field.sliced(b, e - b);
}

} // namespace

bool WriteAccepted(const QString& reply) {
    return reply == QLatin1String(ReplyOK);
}

QString TrimSpaces(const QString& text) {
    const QStringView kept = WithoutOuterSpaces(text);
    return text.mid(kept.data() - text.data(), kept.size());
}

bool ReplyFailed(const QString& reply) {
    return reply.startsWith(u'-');
}

bool ReadMailProcFile(ICommands& cmd, const QString& path, QString& text, QString& response) {
    text.clear();
    if (path.isEmpty()) {
        response = QLatin1String(ReplyInvalidPathName);
        return false;
    }
    QString reply = cmd.CfgFileGet(path);
    if (ReplyFailed(reply)) {
        response = reply;
        return false;
    }
    modCVComm::StripListFrame(reply);
    text = std::move(reply);
    return true;
}

void WriteMailProcFile(ICommands& cmd, const QString& path, const QString& text, QString& response) {
    if (path.isEmpty()) {
        response = QLatin1String(ReplyInvalidPathName);
        return;
    }
    const QString reply = cmd.CfgFileSet(path, text);
    if (ReplyFailed(reply)) response = reply;
}

FieldList Fields(QStringView line) {
    // Our own scan: list lines are short, and the toolkit's search costs more to set up for
    // each field than the scan itself.
    FieldList fields;
    const QChar* const begin = line.data();
    const QChar* const end = begin + line.size();
    const QChar* start = begin;
    const QChar* c = begin;
#if defined(__SSE2__)
    // Eight characters at a time; the compare's mask has two bits for each TAB, the lower kept.
    const __m128i tab = _mm_set1_epi16(u'\t');
    for (; end - c >= 8; c += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
        for (unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, tab))) & 0x5555u; mask != 0;
             mask &= mask - 1) {
            const QChar* const at = c + qCountTrailingZeroBits(mask) / 2;
            fields.append(QStringView(start, at));
            start = at + 1;
        }
    }
#endif
    for (; c != end; ++c) {
        if (*c == u'\t') {
            fields.append(QStringView(start, c));
            start = c + 1;
        }
    }
    fields.append(QStringView(start, end));
    return fields;
}

qsizetype CountLineFeeds(QStringView text) {
    const QChar* c = text.data();
    const QChar* const end = c + text.size();
    qsizetype count = 0;
#if defined(__SSE2__)
    // Sixteen characters at a time: the two compares packed into one byte a character, whose
    // mask has one bit set for each LF.
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; end - c >= 16; c += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 8));
        const __m128i hits = _mm_packs_epi16(_mm_cmpeq_epi16(a, lf), _mm_cmpeq_epi16(b, lf));
        count += qPopulationCount(quint32(_mm_movemask_epi8(hits)));
    }
#endif
    // Four characters at a time: a character that is LF becomes 0 under the XOR, and the sum
    // below sets the top bit of each 16-bit lane that is not 0 without carrying into the next
    // lane, so what is left after the inversion is the top bit of each LF's lane. Those bits,
    // moved to the bottom of their lanes, are added up by one multiplication into the top lane.
    constexpr quint64 kLf = 0x000A000A000A000Aull;
    constexpr quint64 kLow = 0x7FFF7FFF7FFF7FFFull;
    for (; end - c >= 4; c += 4) {
        quint64 word;
        std::memcpy(&word, c, sizeof word);
        const quint64 x = word ^ kLf;
        const quint64 zero = ~(((x & kLow) + kLow) | x | kLow);
        count += static_cast<qsizetype>(((zero >> 15) * 0x0001000100010001ull) >> 48);
    }
    for (; c != end; ++c)
        count += *c == u'\n';
    return count;
}

QStringView StripQuotesView(QStringView whole, bool bAngleBrackets) {
    const QStringView field = WithoutOuterSpaces(whole);
    qsizetype b = 0;
    qsizetype e = field.size();
    if (b == e) return {};
    const QChar open = bAngleBrackets ? u'<' : u'"';
    const QChar close = bAngleBrackets ? u'>' : u'"';
    if (e - b > 1 && field[b] == open) ++b;
    if (e - b > 1 && field[e - 1] == close) --e;
    if (e - b == 1 && (field[b] == open || field[b] == close)) return {};
    return field.sliced(b, e - b);
}

QStringView ListedText(QStringView field) {
    const QStringView text = WithoutOuterSpaces(field);
    // An empty value is a null view, as StripQuotesView gives it.
    if (text.size() > 2 && text.front() == u'"' && text.back() == u'"')
        return text.sliced(1, text.size() - 2);
    return StripQuotesView(text);
}

void TextsInOneBlock(std::initializer_list<TextPart> parts) {
    // Each text that is not empty takes its characters and a terminating NUL in the block, as
    // a text of its own has them. Whether a key is wrapped is decided once per part (the few
    // parts an item has).
    QVarLengthArray<bool, 8> wraps(static_cast<qsizetype>(parts.size()));
    const auto empty = [](const TextPart& part) { return part.text.isEmpty() && part.then.isEmpty(); };
    qsizetype total = 0;
    qsizetype i = 0;
    for (const TextPart& part : parts) {
        const bool wrap = part.keyForm && modCVComm::NeedsKeyForm(part.text);
        wraps[i++] = wrap;
        if (!empty(part)) total += part.text.size() + (wrap ? 2 : 0) + part.then.size() + 1;
    }
    if (total == 0) {
        for (const TextPart& part : parts)
            *part.out = part.text.toString();
        return;
    }
    // The block's own terminator ends the last text.
    QString block(total - 1, Qt::Uninitialized);
    char16_t* at = block.data_ptr().data();
    const auto put = [&at](QStringView text) {
        if (text.isEmpty()) return; // a null text has no characters to copy from
        std::memcpy(at, text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t));
        at += text.size();
    };
    i = 0;
    for (const TextPart& part : parts) {
        const bool wrap = wraps[i++];
        if (empty(part)) {
            *part.out = part.text.toString();
            continue;
        }
        char16_t* const begin = at;
        if (wrap) *at++ = u'{';
        put(part.text);
        if (wrap) *at++ = u'}';
        put(part.then);
        *at = u'\0';
        // Another reference to the block, looking at this text's characters only.
        QString::DataPointer share = block.data_ptr();
        share.ptr = begin;
        share.size = at - begin;
        *part.out = QString(std::move(share));
        ++at;
    }
}

QString Field(const FieldList& fields, qsizetype i) {
    return ListedText(fields.at(i)).toString();
}

QString NameField(const FieldList& fields, qsizetype i) {
    return modCVComm::ToKeyForm(ListedText(fields.at(i)));
}

QString CallerKeyForm(const QString& text) {
    if (text.startsWith(u'{')) return text;
    return modCVComm::ToKeyForm(text);
}

bool IsSafePathPart(const QString& part) {
    if (part.isEmpty() || part == u"." || part == u"..") return false;
    for (QChar c : part)
        if (c == u'\\' || c == u'/' || c.isNull()) return false;
    return true;
}

} // namespace cvcomm121::objectmodel
