/*
 * Converts between a host with its port and the single text stored for a link, and builds the
 * link's key from the same parts. Port 110 is left out when writing and put back when splitting.
 */
#include "Pop3LinkText.h"

#include "console/foundation/modGeneral.h"

namespace Pop3LinkText {

namespace {
const QString kPop3Port = QStringLiteral("110");
}

QString LinkKey(const QString& userName, const QString& host, const QString& port) {
    QString key = userName.toLower() + u'@' + host.toLower();
    if (port != kPop3Port) key += u':' + port;
    return modGeneral::ToListKey(key);
}

QString ServerText(const QString& host, const QString& port) {
    return port == kPop3Port ? host : host + u':' + port;
}

void SplitServerText(const QString& serverText, QString& host, QString& port) {
    const qsizetype colon = serverText.indexOf(u':');
    if (colon < 0 || colon == serverText.size() - 1 || colon == 0) {
        // No port, or nothing after the ":": the host is the rest.
        host = colon < 0 ? serverText : colon == 0 ? serverText.mid(1) : serverText.left(colon);
        port = kPop3Port;
        return;
    }
    host = serverText.left(colon);
    port = serverText.mid(colon + 1);
}

} // namespace Pop3LinkText
