#include "ObjectModel.h"

namespace cvcomm121::objectmodel {

bool WriteAccepted(const QString& reply) {
    return reply == QLatin1String(ReplyOK);
}

bool ReplyFailed(const QString& reply) {
    return reply.startsWith(u'-');
}

QList<QStringView> Fields(QStringView line) {
    return line.split(u'\t');
}

QString Field(const QList<QStringView>& fields, qsizetype i) {
    return modCVComm::StripQuotes(fields.at(i).toString());
}

QString NameField(const QList<QStringView>& fields, qsizetype i) {
    return modCVComm::ToKeyForm(Field(fields, i));
}

QString CallerKeyForm(const QString& text) {
    if (text.startsWith(u'{'))
        return text;
    return modCVComm::ToKeyForm(text);
}

bool IsSafePathPart(const QString& part) {
    if (part.isEmpty() || part == u"." || part == u"..")
        return false;
    for (QChar c : part)
        if (c == u'\\' || c == u'/' || c.isNull())
            return false;
    return true;
}

} // namespace cvcomm121::objectmodel
