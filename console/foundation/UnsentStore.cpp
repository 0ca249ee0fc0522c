#include "UnsentStore.h"

#include "Security.h"

#include "platform/shell/Shell.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <utility>

namespace UnsentUploads {

namespace {

using Kind = Upload::Kind;

// How long a change waits for another console's change of the file to end.
constexpr int kLockWaitMs = 5000;

// The files that hold passwords, and a POP3 link (its remote password): kept for the session,
// never written to the disk.
bool HoldsSecrets(const Upload& u) {
    if (u.kind == Kind::Pop3Link) return true;
    if (u.kind != Kind::File) return false;
    for (const QString& name : {QStringLiteral("ctrlaccounts.tab"), QStringLiteral("smtpauth.tab"),
                                QStringLiteral("smtpextauth.tab"), Security::SecurityFileName})
        if (u.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool SameTarget(const Entry& a, const QString& server, const Upload& u) {
    return a.server == server && a.upload.SameTarget(u);
}

QJsonObject ToJson(const Entry& e) {
    return {{QStringLiteral("server"), e.server},
            {QStringLiteral("kind"), int(e.upload.kind)},
            {QStringLiteral("name"), e.upload.name},
            {QStringLiteral("place"), e.upload.place},
            {QStringLiteral("text"), e.upload.text},
            {QStringLiteral("account"), e.upload.account},
            {QStringLiteral("values"), QJsonArray::fromStringList(e.upload.values)}};
}

// The entry an object of the file describes; false when it describes none.
bool FromJson(const QJsonValue& value, Entry* entry) {
    if (!value.isObject()) return false;
    const QJsonObject o = value.toObject();
    const QJsonValue kind = o.value(QStringLiteral("kind"));
    const QString server = o.value(QStringLiteral("server")).toString();
    if (!kind.isDouble() || kind.toInt(-1) < int(Kind::File) || kind.toInt(-1) > int(Kind::Pop3Link) ||
        server.isEmpty())
        return false;
    for (const char* text : {"name", "place", "text", "account"})
        if (!o.value(QLatin1String(text)).isString() && !o.value(QLatin1String(text)).isUndefined())
            return false;
    Upload upload{Kind(kind.toInt()),
                  o.value(QStringLiteral("name")).toString(),
                  o.value(QStringLiteral("place")).toString(),
                  o.value(QStringLiteral("text")).toString(),
                  o.value(QStringLiteral("account")).toString(),
                  {}};
    const QJsonValue values = o.value(QStringLiteral("values"));
    if (!values.isArray() && !values.isUndefined()) return false;
    for (const QJsonValue& v : values.toArray()) {
        if (!v.isString()) return false;
        upload.values << v.toString();
    }
    *entry = {server, upload};
    return true;
}

// The objects of a file whose array does not read whole (cut short, say): each object that
// stands complete at the top level of the array, in file order.
QList<QJsonValue> Salvage(const QByteArray& bytes) {
    QList<QJsonValue> objects;
    const qsizetype first = bytes.indexOf('[');
    if (first < 0 || !bytes.left(first).trimmed().isEmpty()) return objects;
    int depth = 1;
    bool inText = false, escaped = false;
    qsizetype start = -1;
    for (qsizetype i = first + 1; i < bytes.size() && depth > 0; ++i) {
        const char c = bytes[i];
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
            continue;
        }
        if (c == '"') {
            inText = true;
        } else if (c == '{' || c == '[') {
            if (depth == 1 && c == '{') start = i;
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
            if (depth == 1 && c == '}' && start >= 0) {
                const QJsonDocument object = QJsonDocument::fromJson(bytes.mid(start, i - start + 1));
                if (object.isObject()) objects << QJsonValue(object.object());
                start = -1;
            }
        }
    }
    return objects;
}

struct Loaded {
    QList<Entry> entries;
    bool whole = true; // false: the file exists but does not read whole
};

Loaded Load(const QString& path) {
    Loaded loaded;
    if (!QFileInfo::exists(path)) return loaded;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.whole = false;
        return loaded;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) loaded.whole = false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    QList<QJsonValue> values;
    if (error.error == QJsonParseError::NoError && document.isArray()) {
        for (const QJsonValue& v : document.array())
            values << v;
    } else {
        loaded.whole = false;
        values = Salvage(bytes);
    }
    for (const QJsonValue& v : values) {
        Entry entry;
        if (FromJson(v, &entry))
            loaded.entries << entry;
        else
            loaded.whole = false;
    }
    return loaded;
}

// Moves a file that does not read whole out of the way, under a name no other file has; the
// name it now has, or empty with `why` set.
QString SetAside(const QString& path, QString* why) {
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    QFile file(path);
    if (file.rename(aside)) return aside;
    *why = file.errorString();
    return {};
}

// What the system says when a file is made at `path`, for a change that could not make its lock
// or its folder; the probe leaves nothing behind.
QString SystemReason(const QString& path) {
    QFile probe(path);
    if (probe.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
        probe.remove();
        return QStringLiteral("its lock file could not be made");
    }
    return probe.errorString();
}

bool Write(const QString& path, const QList<Entry>& entries, QString* why) {
    if (entries.isEmpty()) {
        QFile file(path);
        if (!file.exists() || file.remove()) return true;
        *why = file.errorString();
        return false;
    }
    QJsonArray array;
    for (const Entry& e : entries)
        array.append(ToJson(e));
    // Readable by the user alone: it holds what the administrator wrote to the server.
    return platform::shell::replaceFile(path, QJsonDocument(array).toJson(QJsonDocument::Compact), true, why);
}

} // namespace

bool Entry::operator==(const Entry& other) const {
    const Upload &a = upload, &b = other.upload;
    return server == other.server && a.kind == b.kind && a.name == b.name && a.place == b.place &&
           a.text == b.text && a.account == b.account && a.values == b.values;
}

Store::Store(QString file) : file_(std::move(file)) {}

bool Store::Modify(const Change& change, QString* why) {
    const auto failed = [&](const QString& reason) {
        *why = QStringLiteral("the console could not write to ") + QDir::toNativeSeparators(file_) +
               QStringLiteral(" (") + reason + QLatin1Char(')');
        return false;
    };
    const QString lockFile = file_ + QStringLiteral(".lock");
    QDir().mkpath(QFileInfo(file_).absolutePath());
    QLockFile lock(lockFile);
    if (!lock.tryLock(kLockWaitMs)) {
        return failed(lock.error() == QLockFile::LockFailedError
                          ? QStringLiteral("another console kept it locked")
                          : SystemReason(lockFile));
    }
    Loaded loaded = Load(file_);
    bool rewrite = false;
    if (!loaded.whole) {
        QString reason;
        const QString aside = SetAside(file_, &reason);
        if (aside.isEmpty())
            return failed(QStringLiteral("it could not be read whole, and could not be set aside: ") +
                          reason);
        notices_ << QStringLiteral("The list of what the console keeps to send again to your servers could "
                                   "not be read whole, so it was set aside, unchanged, as:\r\n\r\n") +
                        QDir::toNativeSeparators(aside) +
                        (loaded.entries.isEmpty()
                             ? QStringLiteral("\r\n\r\nNone of its entries could be read.")
                             : QStringLiteral("\r\n\r\nThe entries that could be read from it are kept "
                                              "and offered as before."));
        rewrite = !loaded.entries.isEmpty();
    }
    file_entries_ = loaded.entries;
    if (change && change(loaded.entries)) rewrite = true;
    if (!rewrite) return true;
    QString reason;
    if (!Write(file_, loaded.entries, &reason)) {
        // What was read from a file set aside stays kept for the session.
        if (!loaded.whole)
            for (const Entry& e : std::as_const(file_entries_))
                if (!session_.contains(e)) session_ << e;
        return failed(reason);
    }
    file_entries_ = loaded.entries;
    return true;
}

Keeping Store::Keep(const QString& server, const Upload& upload) {
    const Entry entry{server, upload};
    const auto same = [&](const Entry& e) { return SameTarget(e, server, upload); };
    session_.removeIf(same);
    dropped_.removeIf([&](const auto& matches) { return matches(entry); });
    if (HoldsSecrets(upload)) {
        // A copy kept in the file before (it could not hold one now) is replaced by this one.
        QString ignored;
        Modify([&](QList<Entry>& entries) { return entries.removeIf(same) > 0; }, &ignored);
        session_ << entry;
        return {Keeping::Where::SessionSecret, {}};
    }
    QString why;
    if (Modify(
            [&](QList<Entry>& entries) {
                entries.removeIf(same);
                entries << entry;
                return true;
            },
            &why))
        return {};
    session_ << entry;
    return {Keeping::Where::SessionUnwritten, why};
}

void Store::Drop(const std::function<bool(const Entry&)>& matches) {
    session_.removeIf(matches);
    QString why;
    if (Modify([&](QList<Entry>& entries) { return entries.removeIf(matches) > 0; }, &why)) return;
    dropped_ << matches;
    notices_ << QStringLiteral("The console could not note in its list of what it keeps to send again that "
                               "an entry was written again or discarded: ") +
                    why + QStringLiteral(". It may offer that entry again after the console is restarted.");
}

void Store::Forget(const QString& server, const Upload& upload) {
    Drop([server, upload](const Entry& e) { return SameTarget(e, server, upload); });
}

void Store::ForgetExactly(const QString& server, const Upload& upload) {
    Drop([entry = Entry{server, upload}](const Entry& e) { return e == entry; });
}

QList<Upload> Store::Kept(const QString& server) {
    QString why;
    if (!Modify({}, &why)) {
        // The file as last read stands in for what cannot be read now.
        notices_ << QStringLiteral("The console could not read its list of what it keeps to send again: ") +
                        why + QLatin1Char('.');
    }
    QList<Upload> uploads;
    const auto wanted = [&](const Entry& e) {
        if (e.server != server) return false;
        for (const auto& matches : dropped_)
            if (matches(e)) return false;
        return true;
    };
    for (const Entry& e : std::as_const(file_entries_)) {
        // What this console kept for the session stands for the same target.
        const bool replaced = std::any_of(session_.cbegin(), session_.cend(),
                                          [&](const Entry& s) { return SameTarget(s, e.server, e.upload); });
        if (wanted(e) && !replaced) uploads << e.upload;
    }
    for (const Entry& e : std::as_const(session_))
        if (wanted(e)) uploads << e.upload;
    return uploads;
}

bool Store::Holds(const QString& server, const Upload& upload) {
    const QList<Upload> kept = Kept(server);
    return std::any_of(kept.cbegin(), kept.cend(), [&](const Upload& u) {
        return Entry{server, u} == Entry{server, upload};
    });
}

QStringList Store::TakeNotices() {
    notices_.removeDuplicates();
    return std::exchange(notices_, {});
}

} // namespace UnsentUploads
