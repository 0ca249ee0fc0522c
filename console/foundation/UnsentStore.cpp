#include "UnsentStore.h"

#include "Security.h"
#include "SharedFileLock.h"

#include "platform/shell/Shell.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <algorithm>
#include <atomic>
#include <utility>

namespace UnsentUploads {

namespace {

using Kind = Upload::Kind;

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

// The moment of a keep or a forget, in milliseconds since the epoch: later than every moment
// this program has given before, so that a keep and a forget in the same millisecond keep their
// order.
qint64 NewStamp() {
    static std::atomic<qint64> last{0};
    qint64 previous = last.load();
    qint64 next = 0;
    do {
        next = std::max(QDateTime::currentMSecsSinceEpoch(), previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return next;
}

// Why an entry is kept, as the file names it.
const struct {
    Upload::Why why;
    const char* name;
} kWhyNames[] = {
    {Upload::Why::Ended, "ended"},
    {Upload::Why::Refused, "refused"},
    {Upload::Why::Aborted, "aborted"},
};

QString WhyName(Upload::Why why) {
    for (const auto& w : kWhyNames)
        if (w.why == why) return QLatin1String(w.name);
    return QStringLiteral("ended");
}

QJsonObject ToJson(const Entry& e) {
    QJsonObject o{{QStringLiteral("server"), e.server},
                  {QStringLiteral("kind"), int(e.upload.kind)},
                  {QStringLiteral("name"), e.upload.name},
                  {QStringLiteral("place"), e.upload.place},
                  {QStringLiteral("text"), e.upload.text},
                  {QStringLiteral("account"), e.upload.account},
                  {QStringLiteral("values"), QJsonArray::fromStringList(e.upload.values)},
                  {QStringLiteral("kept"), double(e.upload.kept)}};
    // What the server held before: its text, or null when it had no such file; left out when
    // not known.
    if (e.upload.beforeKnown)
        o.insert(QStringLiteral("before"), e.upload.before ? QJsonValue(*e.upload.before) : QJsonValue());
    o.insert(QStringLiteral("why"), WhyName(e.upload.why));
    if (!e.upload.answer.isEmpty()) o.insert(QStringLiteral("answer"), e.upload.answer);
    return o;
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
    // Entries written before the console noted when it kept them have no moment: the oldest.
    const QJsonValue kept = o.value(QStringLiteral("kept"));
    if (!kept.isDouble() && !kept.isUndefined()) return false;
    upload.kept = qint64(kept.toDouble());
    // Entries written before the console noted what the server held before have no "before".
    const QJsonValue before = o.value(QStringLiteral("before"));
    if (!before.isString() && !before.isNull() && !before.isUndefined()) return false;
    upload.beforeKnown = !before.isUndefined();
    if (before.isString()) upload.before = before.toString();
    // Entries written before the console noted why it kept them were kept when the connection
    // ended; so is one whose reason this console does not know.
    const QJsonValue why = o.value(QStringLiteral("why")), answer = o.value(QStringLiteral("answer"));
    if ((!why.isString() && !why.isUndefined()) || (!answer.isString() && !answer.isUndefined()))
        return false;
    for (const auto& w : kWhyNames)
        if (why.toString() == QLatin1String(w.name)) upload.why = w.why;
    upload.answer = answer.toString();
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
    QString reason;    // why not
};

Loaded Load(const QString& path) {
    Loaded loaded;
    if (!QFileInfo::exists(path)) {
        // No file; unless its folder cannot be looked into, which says nothing of what it holds.
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (!folder.exists() || folder.isDir()) return loaded;
        loaded.whole = false;
        loaded.reason = QStringLiteral("its folder cannot be read");
        return loaded;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.whole = false;
        loaded.reason = file.errorString();
        return loaded;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        loaded.whole = false;
        loaded.reason = file.errorString();
    }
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
    if (!loaded.whole && loaded.reason.isEmpty()) loaded.reason = QStringLiteral("it does not read whole");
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
           a.text == b.text && a.account == b.account && a.values == b.values && a.kept == b.kept &&
           a.beforeKnown == b.beforeKnown && a.before == b.before;
}

bool Store::Drop::Matches(const Entry& e) const {
    return SameTarget(e, server, target) && e.upload.kept <= upTo;
}

Store::Store(QString file, int lockWaitMs) : file_(std::move(file)), lockWaitMs_(lockWaitMs) {}

bool Store::Pending() const {
    return !drops_.isEmpty() || !restated_.isEmpty() ||
           std::any_of(session_.cbegin(), session_.cend(), [](const Held& h) { return h.toFile; });
}

void Store::TryAgain() {
    if (!Pending()) return;
    QString ignored;
    Modify({}, &ignored, 0);
}

bool Store::CatchUp(QList<Entry>& entries) const {
    bool changed = false;
    for (const Drop& drop : drops_)
        if (entries.removeIf([&](const Entry& e) { return drop.Matches(e); }) > 0) changed = true;
    for (const Held& held : session_) {
        const Entry& mine = held.entry;
        const auto same = [&](const Entry& e) { return SameTarget(e, mine.server, mine.upload); };
        // An older copy gives way to the one this console holds, in the file too.
        if (entries.removeIf([&](const Entry& e) { return same(e) && e.upload.kept < mine.upload.kept; }) > 0)
            changed = true;
        // A copy the file holds now is this one, or one kept since by another console.
        if (!held.toFile || std::any_of(entries.cbegin(), entries.cend(), same)) continue;
        entries << mine;
        changed = true;
    }
    for (Entry& e : entries)
        if (Restate(e)) changed = true;
    return changed;
}

bool Store::Restate(Entry& e) const {
    for (const Entry& r : restated_) {
        if (!(e == r) || (e.upload.why == r.upload.why && e.upload.answer == r.upload.answer)) continue;
        e.upload.why = r.upload.why;
        e.upload.answer = r.upload.answer;
        return true;
    }
    return false;
}

bool Store::Modify(const Change& change, QString* why, std::optional<int> waitMs) {
    const auto failed = [&](const QString& reason) {
        *why = QStringLiteral("the console could not write to ") + QDir::toNativeSeparators(file_) +
               QStringLiteral(" (") + reason + QLatin1Char(')');
        return false;
    };
    const QString lockFile = file_ + QStringLiteral(".lock");
    QDir().mkpath(QFileInfo(file_).absolutePath());
    QLockFile lock(lockFile);
    if (!TakeSharedLock(lock, waitMs.value_or(lockWaitMs_))) {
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
    if (CatchUp(loaded.entries)) rewrite = true;
    if (change && change(loaded.entries)) rewrite = true;
    if (rewrite) {
        QString reason;
        if (!Write(file_, loaded.entries, &reason)) {
            // What was read from a file set aside is this console's to write when it can.
            if (!loaded.whole) {
                for (const Entry& e : std::as_const(file_entries_))
                    session_ << Held{e, true};
                file_entries_.clear();
            }
            return failed(reason);
        }
    }
    file_entries_ = loaded.entries;
    drops_.clear();
    restated_.clear();
    session_.removeIf([](const Held& held) { return held.toFile; });
    return true;
}

Keeping Store::Keep(const QString& server, const Upload& upload) {
    Upload stamped = upload;
    stamped.kept = NewStamp();
    // A keep is what a connection that ended under the write leaves; an answer of the server to an
    // earlier write of the same entry says nothing of this one.
    stamped.why = Upload::Why::Ended;
    stamped.answer.clear();
    const Entry entry{server, stamped};
    const auto same = [&](const Entry& e) { return SameTarget(e, server, upload); };
    session_.removeIf([&](const Held& held) { return same(held.entry); });
    if (HoldsSecrets(upload)) {
        // A copy kept in the file before (it could not hold one now) gives way to this one, now or
        // when the file can be written.
        session_ << Held{entry, false};
        QString ignored;
        Modify({}, &ignored);
        return {Keeping::Where::SessionSecret, {}};
    }
    QString why;
    if (Modify(
            [&](QList<Entry>& entries) {
                entries.removeIf([&](const Entry& e) { return same(e) && e.upload.kept < stamped.kept; });
                entries << entry;
                return true;
            },
            &why))
        return {};
    session_ << Held{entry, true};
    return {Keeping::Where::SessionUnwritten, why};
}

void Store::Forgotten(const Drop& drop) {
    session_.removeIf([&](const Held& held) { return drop.Matches(held.entry); });
    drops_ << drop;
    // What the file cannot take now waits for the next use of it.
    QString ignored;
    Modify({}, &ignored);
}

void Store::Restate(const QString& server, const Upload& upload) {
    const Entry restated{server, upload};
    for (Held& held : session_)
        if (held.entry == restated) held.entry = restated;
    restated_.removeIf([&](const Entry& e) { return e == restated; });
    restated_ << restated;
    // What the file cannot take now waits for the next use of it.
    QString ignored;
    Modify({}, &ignored);
}

void Store::Forget(const QString& server, const Upload& upload) {
    Forgotten({server, upload, NewStamp(), true});
}

void Store::ForgetExactly(const QString& server, const Upload& upload) {
    Forgotten({server, upload, upload.kept, false});
}

bool Store::Dropped(const Entry& e) const {
    return std::any_of(drops_.cbegin(), drops_.cend(), [&](const Drop& drop) { return drop.Matches(e); });
}

QList<Upload> Store::Kept(const QString& server) {
    QString why;
    if (!Modify({}, &why)) {
        // The file could not be changed now (locked, say): what it holds is read without the
        // lock, as every write replaces it whole; the changes it has not taken wait.
        const Loaded now = Load(file_);
        if (now.whole)
            file_entries_ = now.entries;
        else
            notices_ << QStringLiteral(
                            "The console could not read its list of what it keeps to send again, ") +
                            QDir::toNativeSeparators(file_) + QStringLiteral(" (") + now.reason +
                            QStringLiteral("); what it last read of it stands in for it.");
    }
    QList<Entry> all = file_entries_;
    for (const Held& held : std::as_const(session_))
        all << held.entry;
    all.removeIf([&](const Entry& e) { return e.server != server || Dropped(e); });
    for (Entry& e : all)
        Restate(e);
    QList<Upload> uploads;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // One copy a target, the newest; the first of two alike.
        bool superseded = false;
        for (qsizetype j = 0; j < all.size() && !superseded; ++j) {
            const Upload &mine = all.at(i).upload, &other = all.at(j).upload;
            superseded = j != i && other.SameTarget(mine) &&
                         (other.kept > mine.kept || (other.kept == mine.kept && j < i));
        }
        if (!superseded) uploads << all.at(i).upload;
    }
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

QString Store::Close() {
    if (!Pending()) return {};
    QString why;
    // The last chance: the window has gone, so the lock is waited for a little longer.
    if (Modify({}, &why, kClosingWaitMs)) return {};
    const Loaded now = Load(file_);
    const QList<Entry>& held = now.whole ? now.entries : file_entries_;
    const auto line = [](const Entry& e) {
        return QStringLiteral("    ") + e.upload.Shown() + QStringLiteral(", for the server ") + e.server +
               QStringLiteral("\r\n");
    };
    QString newerSaved, dealtWith, lost;
    for (const Entry& e : held) {
        for (const Drop& drop : std::as_const(drops_)) {
            if (!drop.Matches(e)) continue;
            (drop.written ? newerSaved : dealtWith) += line(e);
            break;
        }
    }
    bool olderStays = false;
    for (const Held& h : std::as_const(session_)) {
        if (!h.toFile) continue;
        lost += line(h.entry);
        olderStays =
            olderStays || std::any_of(held.cbegin(), held.cend(), [&](const Entry& e) {
                return SameTarget(e, h.entry.server, h.entry.upload) && e.upload.kept < h.entry.upload.kept;
            });
    }
    QString unnoted;
    for (const Entry& r : std::as_const(restated_)) {
        const bool otherwise = std::any_of(held.cbegin(), held.cend(), [&](const Entry& e) {
            return e == r && (e.upload.why != r.upload.why || e.upload.answer != r.upload.answer);
        });
        if (otherwise) unnoted += line(r);
    }
    if (newerSaved.isEmpty() && dealtWith.isEmpty() && lost.isEmpty() && unnoted.isEmpty()) return {};
    QString words = QStringLiteral("Before closing, ") + why + QLatin1Char('.');
    if (!newerSaved.isEmpty())
        words += QStringLiteral("\r\n\r\nIts list of what it keeps to send again still holds the following, "
                                "although the server already holds a newer save of each:\r\n\r\n") +
                 newerSaved +
                 QStringLiteral("\r\nWhen a console offers to write them again, answer No: the older copy "
                                "is not wanted (Yes would find the newer save and ask before writing over "
                                "it).");
    if (!dealtWith.isEmpty())
        words += QStringLiteral("\r\n\r\nIts list of what it keeps to send again still holds the following, "
                                "although they were already written again or discarded:\r\n\r\n") +
                 dealtWith + QStringLiteral("\r\nWhen a console offers them again, answer No.");
    if (!lost.isEmpty())
        words += QStringLiteral("\r\n\r\nThe following were kept for this session only, since the list "
                                "could not take them, and are no longer kept once the console is closed; "
                                "the server may lack them or hold them empty:\r\n\r\n") +
                 lost +
                 (olderStays ? QStringLiteral("\r\nThe list still holds an older copy of some of them: when "
                                              "a console offers it, answer No unless that older copy is what "
                                              "the server should hold.")
                             : QString());
    if (!unnoted.isEmpty())
        words +=
            QStringLiteral("\r\n\r\nIts list of what it keeps to send again could not note that the server "
                           "did not take the following when they were last written again (or that you "
                           "chose Abort), so a console offers them as cut off when a connection "
                           "ended:\r\n\r\n") +
            unnoted;
    return words;
}

} // namespace UnsentUploads
