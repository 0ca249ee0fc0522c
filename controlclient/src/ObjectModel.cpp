#include "ObjectModel.h"

#include "cvcomm121/ICommands.h"

namespace cvcomm121::objectmodel {

bool WriteAccepted(const QString& reply) {
    return reply == QLatin1String(ReplyOK);
}

QString TrimSpaces(const QString& text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b);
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
    FieldList fields;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0) break;
        fields.append(line.sliced(start, tab - start));
        start = tab + 1;
    }
    fields.append(line.sliced(start));
    return fields;
}

QStringView StripQuotesView(QStringView field, bool bAngleBrackets) {
    qsizetype b = 0;
    qsizetype e = field.size();
    while (b < e && field[b] == u' ')
        ++b;
    while (e > b && field[e - 1] == u' ')
        --e;
    if (b == e) return {};
    const QChar open = bAngleBrackets ? u'<' : u'"';
    const QChar close = bAngleBrackets ? u'>' : u'"';
    if (e - b > 1 && field[b] == open) ++b;
    if (e - b > 1 && field[e - 1] == close) --e;
    if (e - b == 1 && (field[b] == open || field[b] == close)) return {};
    return field.sliced(b, e - b);
}

QString Field(const FieldList& fields, qsizetype i) {
    return StripQuotesView(fields.at(i)).toString();
}

QString NameField(const FieldList& fields, qsizetype i) {
    return modCVComm::ToKeyForm(StripQuotesView(fields.at(i)));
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
