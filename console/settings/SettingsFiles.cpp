/*
 * Holds one process-wide table from tag to file handlers, with the ordered tag list beside it.
 * Registration fills the table under lower-case keys, and a lookup lowers its tag the same way, so
 * letter case never matters. TagsOf cuts the list for older servers without disturbing the order
 * of the rest.
 */
#include "SettingsFiles.h"

#include <QHash>

namespace {

// Built on the first call, so registration does not depend on the order in which static objects
// are initialised.
QHash<QString, SettingsFileHandlers>& registry() {
    static QHash<QString, SettingsFileHandlers> handlers;
    return handlers;
}

} // namespace

namespace SettingsFiles {

const QStringList& Tags() {
    static const QStringList tags = {
        QStringLiteral("ctrlaccounts.tab"),
        QStringLiteral("ctrl.ipmap.tab"),
        QStringLiteral("filterlist"),
        QStringLiteral("filters.in.tab"),
        QStringLiteral("filters.out.tab"),
        QStringLiteral("filters.post-data.tab"),
        QStringLiteral("filters.post-rcpt.tab"),
        QStringLiteral("filters.pre-data.tab"),
        QStringLiteral("finger.ipmap.tab"),
        QStringLiteral("pop3.ipmap.tab"),
        QStringLiteral("server.tab"),
        QStringLiteral("smtpauth.tab"),
        QStringLiteral("smtpextauth.tab"),
        QStringLiteral("smtpfwd.tab"),
        QStringLiteral("smtpgw.tab"),
        QStringLiteral("smtp.hnprop.tab"),
        QStringLiteral("smtp.ipmap.tab"),
        QStringLiteral("smtp.ipprop.tab"),
        QStringLiteral("smtprelay.tab"),
        QStringLiteral("spam-address.tab"),
        QStringLiteral("spammers.tab"),
        QStringLiteral("userdef.tab"),
    };
    return tags;
}

QStringList TagsOf(qint32 serverVersion) {
    QStringList tags = Tags();
    // Version 124 keeps all the tags, 123 loses one, and 122 meets both tests and loses two.
    if (serverVersion <= 123) tags.removeOne(QStringLiteral("smtp.hnprop.tab"));
    if (serverVersion <= 122) tags.removeOne(QStringLiteral("filters.post-rcpt.tab"));
    return tags;
}

void Register(const QString& tag, SettingsFileHandlers handlers) {
    const QString key = tag.toLower();
    // Only the five functions count: a set that carries nothing but whenEmpty removes the tag.
    if (!handlers.read && !handlers.rows && !handlers.validate && !handlers.load && !handlers.save)
        registry().remove(key);
    else
        registry().insert(key, std::move(handlers));
}

// The reference points into the hash, so a later Register can invalidate it; don't keep it across
// one.
const SettingsFileHandlers& Handlers(const QString& tag) {
    static const SettingsFileHandlers none;
    const auto it = registry().constFind(tag.toLower());
    return it == registry().constEnd() ? none : *it;
}

} // namespace SettingsFiles
