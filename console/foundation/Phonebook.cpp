#include "Phonebook.h"

#include "SharedFileLock.h"
#include "modFolders.h"
#include "modGeneral.h"
#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/shell/Shell.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

constexpr int ErrFileAccess = 75; // "Path/File access error"
constexpr qint32 MinimumFields = 7;

[[noreturn]] void raise(int number, const QString& description) {
    throw platform::com::ComError(number, description, QStringLiteral("Phonebook"));
}

QString flagText(bool flag) {
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// Only the exact word written by Save counts as true.
bool flagOf(const QString& field) {
    return field == QLatin1String("True");
}

// A field that Windows-1252 cannot hold as typed is kept as this ASCII text around the base64 of
// its UTF-8 form. An older console reads it as that text and writes it back unchanged.
const QLatin1String kEncodedHead("=?UTF-8?B?");
const QLatin1String kEncodedTail("?=");

// The text of a field kept in the encoded form; nothing when the field is not exactly that form
// with canonical base64 of valid UTF-8.
std::optional<QString> decodedField(const QString& field) {
    if (field.size() < kEncodedHead.size() + kEncodedTail.size() || !field.startsWith(kEncodedHead) ||
        !field.endsWith(kEncodedTail))
        return std::nullopt;
    const QString body =
        field.mid(kEncodedHead.size(), field.size() - kEncodedHead.size() - kEncodedTail.size());
    for (const QChar c : body)
        if (c.unicode() > 0x7F) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64() != body.toLatin1()) return std::nullopt;
    // A leading byte order mark is part of the text.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(decoded.decoded);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

// A text field as read from the file: unquoted, and decoded when it is in the encoded form.
QString readText(const QString& field) {
    QString text = modGeneral::Unquote(field);
    if (std::optional<QString> decoded = decodedField(text)) return *decoded;
    return text;
}

bool ansiHolds(const QString& text) {
    return platform::codepage::fromAnsi(platform::codepage::toAnsi(text)) == text;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A text field as written: as typed when the code page holds it and it reads back as typed (a
// TAB, CR or LF would end the field or the line; a lone double quote or a text in the encoded
// form would read as something else); otherwise in the encoded form.
QString fieldText(const QString& text) {
    const bool plain = !text.contains(u'\t') && !text.contains(u'\r') && !text.contains(u'\n') &&
                       ansiHolds(text) && readText(quoted(text)) == text;
    if (plain) return quoted(text);
    return quoted(kEncodedHead + QString::fromLatin1(text.toUtf8().toBase64()) + kEncodedTail);
}

int hexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

void makeFolder(QString path) {
    if (!modFolders::FolderExists(path)) QDir().mkdir(path);
}

// How long a save waits for another console of this machine to end its save; one on another
// machine is not waited for (TakeSharedLock), so the window is never held: the save then fails, is
// told, and is made again at the next connect and at shut-down.
constexpr int kLockWait = 1000;
// At shut-down the window has gone, so the save waits for any console's save, as long as one may
// take: its own wait for the lock, then its write.
constexpr int kClosingLockWait = 2 * kLockWait;

QString lockName(const QString& fileName) {
    return fileName + QStringLiteral(".lock");
}

enum class FileState { Missing, Read, Unreadable };

FileState readProfiles(const QString& fileName, QByteArray* bytes, QString* reason) {
    if (!modFolders::FileExists(fileName)) return FileState::Missing;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return FileState::Unreadable;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return FileState::Unreadable;
    }
    return FileState::Read;
}

// The profile as the file holds it: a password the profile does not remember is not written.
PhonebookEntry written(const PhonebookEntry& e) {
    PhonebookEntry copy = e;
    if (!copy.SavePassword()) copy.Password(QString());
    return copy;
}

bool sameValues(const PhonebookEntry& a, const PhonebookEntry& b) {
    return a.Profile() == b.Profile() && a.HostAddress() == b.HostAddress() && a.Port() == b.Port() &&
           a.Username() == b.Username() && a.Password() == b.Password() && a.UseMD5() == b.UseMD5() &&
           a.SavePassword() == b.SavePassword() && a.ConnectionId() == b.ConnectionId() &&
           a.ConnectOnStartup() == b.ConnectOnStartup();
}

// Gives `to` each field in which `now` differs from `was`.
void applyChanges(PhonebookEntry& to, const PhonebookEntry& now, const PhonebookEntry& was) {
    if (now.Profile() != was.Profile()) to.Profile(now.Profile());
    if (now.HostAddress() != was.HostAddress()) to.HostAddress(now.HostAddress());
    if (now.Port() != was.Port()) to.Port(now.Port());
    if (now.Username() != was.Username()) to.Username(now.Username());
    if (now.Password() != was.Password()) to.Password(now.Password());
    if (now.UseMD5() != was.UseMD5()) to.UseMD5(now.UseMD5());
    if (now.SavePassword() != was.SavePassword()) to.SavePassword(now.SavePassword());
    if (now.ConnectionId() != was.ConnectionId()) to.ConnectionId(now.ConnectionId());
    if (now.ConnectOnStartup() != was.ConnectOnStartup()) to.ConnectOnStartup(now.ConnectOnStartup());
}

// One profile's line, without its line end.
QString lineOf(const PhonebookEntry& e) {
    const QStringList fields{fieldText(e.Profile()), fieldText(e.HostAddress()),
                             quoted(QString::number(e.Port())), fieldText(e.Username()),
                             // A password the user did not ask to keep never reaches the disk.
                             quoted(e.SavePassword() ? Phonebook::ScramblePassword(e.Password()) : QString()),
                             quoted(flagText(e.UseMD5())), quoted(flagText(e.SavePassword())),
                             quoted(QString::number(e.ConnectionId())),
                             quoted(flagText(e.ConnectOnStartup()))};
    return fields.join(u'\t');
}

// The profile of one line; nothing for a line of fewer than seven fields.
std::optional<PhonebookEntry> entryOf(const QString& line) {
    const QStringList raw = line.split(u'\t');
    if (raw.size() < MinimumFields) return std::nullopt;
    QStringList f;
    for (const QString& field : raw)
        f.append(modGeneral::Unquote(field));
    PhonebookEntry entry;
    entry.Profile(readText(raw[0]));
    entry.HostAddress(readText(raw[1]));
    entry.Port(LeadingNumber(f[2]));
    entry.Username(readText(raw[3]));
    entry.Password(Phonebook::UnscramblePassword(f[4]));
    entry.UseMD5(flagOf(f[5]));
    entry.SavePassword(flagOf(f[6]));
    if (f.size() >= 8) entry.ConnectionId(LeadingNumber(f[7]));
    entry.ConnectOnStartup(f.size() >= 9 && flagOf(f[8]));
    return entry;
}

} // namespace

Phonebook::Phonebook() {
    const QString outer = modFolders::GetSpecialFolder(platform::shell::folder::AppData).trimmed() +
                          QStringLiteral("/Varnholt/");
    const QString inner = outer + QStringLiteral("Tarnwick/");
    // A folder that cannot be made shows only when the file is saved.
    makeFolder(outer);
    makeFolder(inner);
    fileName_ = inner + QStringLiteral("phonebook.tab");
}

Phonebook::~Phonebook() = default;

qsizetype Phonebook::indexOf(const QString& key) const {
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (entries_[i]->Profile().compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

std::shared_ptr<PhonebookEntry> Phonebook::Item(const QString& IndexKey) const {
    const qsizetype i = indexOf(IndexKey);
    if (i < 0)
        raise(platform::com::err::InvalidCall, QStringLiteral("No server profile is named ") + IndexKey);
    return entries_[i];
}

std::shared_ptr<PhonebookEntry> Phonebook::Add(const QString& Profile, const QString& Address, qint32 Port,
                                               bool UseMD5, bool SavePassword) {
    if (Exists(Profile))
        raise(platform::com::err::KeyAlreadyAssociated,
              QStringLiteral("A server profile is already named ") + Profile);
    auto entry = std::make_shared<PhonebookEntry>();
    entry->Profile(Profile);
    entry->HostAddress(Address);
    entry->Port(Port);
    entry->UseMD5(UseMD5);
    entry->SavePassword(SavePassword);
    entries_.append(entry);
    return entry;
}

void Phonebook::Remove(const QString& IndexKey) {
    const qsizetype i = indexOf(IndexKey);
    if (i < 0)
        raise(platform::com::err::InvalidCall, QStringLiteral("No server profile is named ") + IndexKey);
    entries_.removeAt(i);
}

QString Phonebook::GetRecentPlace(qint32 lEntryId) const {
    if (entries_.isEmpty() || lEntryId < 0 || lEntryId > Count() - 1) return QString();
    QList<std::pair<qint32, QString>> places;
    for (const auto& e : entries_)
        places.append({e->ConnectionId(), e->Profile()});
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    return places[lEntryId].second;
}

void Phonebook::Load() {
    QByteArray bytes;
    QString reason;
    FileState state = readProfiles(fileName_, &bytes, &reason);
    if (state == FileState::Unreadable) {
        // Under the lock, so that two consoles starting at once do not both set it aside, and
        // a file another console has just replaced is read instead.
        QLockFile lock(lockName(fileName_));
        if (TakeSharedLock(lock, kLockWait)) state = readProfiles(fileName_, &bytes, &reason);
        if (state == FileState::Unreadable) {
            // Keep whatever is held, and never replace profiles this run could not see.
            QString why = lock.error() == QLockFile::LockFailedError
                              ? QStringLiteral("another console is saving the profiles")
                              : QStringLiteral("its lock file could not be made");
            const QString aside = lock.isLocked() ? SetAside(&why) : QString();
            const QString told = QStringLiteral("The server profiles could not be read from %1: %2.")
                                     .arg(QDir::toNativeSeparators(fileName_), reason);
            if (aside.isEmpty()) {
                unreadable_ = true;
                raise(ErrFileAccess, told + QStringLiteral(" The file could not be set aside (%1), so it "
                                                           "is not written over.")
                                                .arg(why));
            }
            // The file has gone: nothing this console holds is as a file holds it now.
            setAside_ = aside;
            unreadable_ = false;
            known_.clear();
            knownHighest_ = 0;
            raise(ErrFileAccess, told + QStringLiteral(" It was set aside as %1 and is kept there "
                                                       "untouched; the profiles go to a new file.")
                                            .arg(QDir::toNativeSeparators(aside)));
        }
    }
    entries_ = state == FileState::Read ? ReadEntries(bytes) : QList<std::shared_ptr<PhonebookEntry>>();
    unreadable_ = false;
    Remember();
}

QList<std::shared_ptr<PhonebookEntry>> Phonebook::ReadEntries(const QByteArray& bytes) {
    QList<std::shared_ptr<PhonebookEntry>> loaded;
    // A byte order mark an editor put before the first line is no part of its profile; the file
    // is written back without it.
    const QString text = platform::codepage::fromAnsi(platform::codepage::withoutByteOrderMark(bytes));
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineEnd)) {
        std::optional<PhonebookEntry> read = entryOf(line);
        if (!read) continue;
        // Names are unique without regard to case; a file edited by hand keeps its first.
        const bool repeated = std::any_of(loaded.cbegin(), loaded.cend(), [&](const auto& e) {
            return e->Profile().compare(read->Profile(), Qt::CaseInsensitive) == 0;
        });
        if (!repeated) loaded.append(std::make_shared<PhonebookEntry>(*read));
    }
    return loaded;
}

void Phonebook::UpdateCurrentConnectId() {
    qint32 highest = 0;
    for (const auto& e : entries_)
        highest = std::max(highest, e->ConnectionId());
    currentConnectId_ = highest;
}

void Phonebook::Remember() {
    known_.clear();
    for (const auto& e : entries_)
        known_.append({e, written(*e)});
    UpdateCurrentConnectId();
    knownHighest_ = currentConnectId_;
}

const Phonebook::Known* Phonebook::knownOf(const std::shared_ptr<PhonebookEntry>& entry) const {
    for (const Known& k : known_)
        if (k.entry == entry) return &k;
    return nullptr;
}

QString Phonebook::SetAside(QString* reason) const {
    const QString stem = fileName_ + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    // A name already taken is never replaced.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    QFile file(fileName_);
    if (file.rename(aside)) return aside;
    *reason = file.errorString();
    return QString();
}

// This console's list as it stands: what is written when the file holds nothing to merge with.
QList<Phonebook::Row> Phonebook::OwnRows() const {
    QList<Row> rows;
    for (const auto& e : entries_)
        rows.append({written(*e), e});
    return rows;
}

// The profiles of the file as it is now (`onDisk`) with this console's changes since it last
// read or wrote the file applied. A profile is known in the file by its name as typed (the file
// gives every name back whole), without regard to letter case.
// - A profile this console removed goes, whatever another console did to it meanwhile.
// - A profile this console kept gets the fields this console changed (a rename changes the
//   name); the other fields stay as the file has them, so two consoles editing different fields
//   of one profile both keep their edit. One another console removed meanwhile stays removed
//   unless this console changed it: then it comes back with this console's values.
// - A profile this console added is appended; when another console added one of the same name
//   meanwhile, or this console renames a profile to the name of one another console added, this
//   console's profile takes its place: its save is the later act.
// - Stamps this console handed out while another console connected too are moved up past the
//   file's highest, so that the most recent connect stays the most recent place.
// - A profile this console marked for connecting at start clears the mark on every other.
QList<Phonebook::Row> Phonebook::Merged(const QList<std::shared_ptr<PhonebookEntry>>& onDisk) const {
    QList<Row> rows;
    qint32 diskHighest = 0;
    for (const auto& e : onDisk) {
        rows.append({written(*e), nullptr});
        diskHighest = std::max(diskHighest, e->ConnectionId());
    }
    const auto find = [&rows](const QString& name) -> qsizetype {
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].values.Profile().compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    const auto isNewStamp = [this](const PhonebookEntry& now, const PhonebookEntry* was) {
        return (!was || now.ConnectionId() != was->ConnectionId()) && now.ConnectionId() > knownHighest_;
    };

    for (const Known& k : known_) {
        if (entries_.contains(k.entry)) continue;
        if (const qsizetype i = find(k.read.Profile()); i >= 0) rows.removeAt(i);
    }

    std::shared_ptr<PhonebookEntry> marked;
    for (const auto& e : entries_) {
        const Known* k = knownOf(e);
        if (!k) continue; // added: below
        const PhonebookEntry now = written(*e);
        const PhonebookEntry& was = k->read;
        if (now.ConnectOnStartup() && !was.ConnectOnStartup()) marked = e;
        const qsizetype i = find(was.Profile());
        if (i < 0) {
            if (!sameValues(now, was)) rows.append({now, e, isNewStamp(now, &was)});
            continue;
        }
        Row& row = rows[i];
        applyChanges(row.values, now, was);
        row.owner = e;
        row.stamped = isNewStamp(now, &was);
        if (now.Profile().compare(was.Profile(), Qt::CaseInsensitive) != 0) {
            for (qsizetype j = 0; j < rows.size(); ++j) {
                if (j != i && !rows[j].owner &&
                    rows[j].values.Profile().compare(now.Profile(), Qt::CaseInsensitive) == 0) {
                    rows.removeAt(j);
                    break;
                }
            }
        }
    }

    for (const auto& e : entries_) {
        if (knownOf(e)) continue;
        const PhonebookEntry now = written(*e);
        if (now.ConnectOnStartup()) marked = e;
        Row row{now, e, isNewStamp(now, nullptr)};
        const qsizetype i = find(now.Profile());
        if (i >= 0 && !rows[i].owner)
            rows[i] = row;
        else
            rows.append(row);
    }

    const qint32 shift = std::max(0, diskHighest - knownHighest_);
    for (Row& row : rows) {
        if (row.stamped) row.values.ConnectionId(row.values.ConnectionId() + shift);
        if (marked && row.owner != marked) row.values.ConnectOnStartup(false);
    }
    return rows;
}

// The list becomes what was written. This console's objects stay the ones its callers hold;
// a password the profile does not remember was not written and stays in memory as it was.
void Phonebook::Adopt(const QList<Row>& rows) {
    QList<std::shared_ptr<PhonebookEntry>> list;
    for (const Row& row : rows) {
        std::shared_ptr<PhonebookEntry> e = row.owner;
        if (e) {
            const QString password = e->Password();
            *e = row.values;
            if (!row.values.SavePassword()) e->Password(password);
        } else {
            e = std::make_shared<PhonebookEntry>(row.values);
        }
        list.append(e);
    }
    entries_ = list;
    known_.clear();
    for (qsizetype i = 0; i < rows.size(); ++i)
        known_.append({entries_[i], *entryOf(lineOf(rows[i].values))}); // as the file gives it back
    UpdateCurrentConnectId();
    knownHighest_ = currentConnectId_;
}

void Phonebook::Save() {
    SaveWaiting(kLockWait, LockWait::ThisMachine);
}

void Phonebook::SaveAtClose() {
    SaveWaiting(kClosingLockWait, LockWait::AnyMachine);
}

QStringList Phonebook::UnsavedChanges() const {
    QStringList changes;
    for (const Known& k : known_)
        if (!entries_.contains(k.entry)) changes << k.read.Profile() + QStringLiteral(" (deleted)");
    for (const auto& e : entries_) {
        const Known* k = knownOf(e);
        if (!k) {
            changes << e->Profile() + QStringLiteral(" (new)");
            continue;
        }
        const PhonebookEntry now = written(*e);
        if (sameValues(now, k->read)) continue;
        PhonebookEntry unstamped = now;
        unstamped.ConnectionId(k->read.ConnectionId());
        changes << e->Profile() + (sameValues(unstamped, k->read) ? QStringLiteral(" (connected)")
                                                                  : QStringLiteral(" (changed)"));
    }
    return changes;
}

void Phonebook::SaveWaiting(int waitMs, LockWait wait) {
    const QString shown = QDir::toNativeSeparators(fileName_);
    if (unreadable_)
        raise(ErrFileAccess, QStringLiteral("The server profiles file %1 could not be read, so it is not "
                                            "written over.")
                                 .arg(shown));
    QLockFile lock(lockName(fileName_));
    if (!TakeSharedLock(lock, waitMs, wait)) {
        raise(ErrFileAccess,
              lock.error() == QLockFile::LockFailedError
                  ? QStringLiteral("The server profiles could not be saved: %1 is locked by another program.")
                        .arg(shown)
                  : QStringLiteral(
                        "The server profiles could not be saved: the lock file %1 could not be made.")
                        .arg(QDir::toNativeSeparators(lockName(fileName_))));
    }
    QByteArray bytes;
    QString reason;
    const FileState state = readProfiles(fileName_, &bytes, &reason);
    QString aside;
    if (state == FileState::Unreadable) {
        QString why;
        aside = SetAside(&why);
        if (aside.isEmpty())
            raise(ErrFileAccess,
                  QStringLiteral("The server profiles could not be saved: %1 could not be read "
                                 "(%2) nor set aside (%3), so it is not written over.")
                      .arg(shown, reason, why));
        setAside_ = aside;
        // The file has gone: nothing this console holds is as a file holds it now, so a write that
        // fails below leaves every profile to the next save.
        known_.clear();
        knownHighest_ = 0;
    }
    // A file that is not there was not emptied by another console (that writes an empty file):
    // this console's list is all there is.
    const QList<Row> rows = state == FileState::Read ? Merged(ReadEntries(bytes)) : OwnRows();

    QString text;
    for (const Row& row : rows)
        text += lineOf(row.values) + QStringLiteral("\r\n");
    const QByteArray out = platform::codepage::toAnsi(text);
    const QString asideNote =
        aside.isEmpty()
            ? QString()
            : QStringLiteral(" The file could not be read (%1); it was set aside as %2 and is kept "
                             "there untouched.")
                  .arg(reason, QDir::toNativeSeparators(aside));
    // The new file is the user's alone from the start, whatever the old one allowed.
    QString failure;
    if (!platform::shell::replaceFile(fileName_, out, true, &failure))
        raise(ErrFileAccess, QStringLiteral("The server profiles could not be saved to %1: ").arg(shown) +
                                 failure + asideNote);
    Adopt(rows);
    if (!aside.isEmpty())
        raise(ErrFileAccess,
              QStringLiteral("The server profiles were saved to a new file %1.").arg(shown) + asideNote);
}

// The bytes of a password: its code page bytes when the code page holds it whole and it does not
// begin with the zero character; otherwise a zero byte and then its UTF-8 bytes. An older console
// reads the second as some other password, but writes it back with the same bytes.
QString Phonebook::ScramblePassword(const QString& sPassword) {
    const QByteArray bytes = ansiHolds(sPassword) && !sPassword.startsWith(QChar(u'\0'))
                                 ? platform::codepage::toAnsi(sPassword)
                                 : QByteArray(1, '\0') + sPassword.toUtf8();
    QString out;
    for (const char b : bytes)
        out += QStringLiteral("%1").arg(quint8(b) ^ ScrambleKey, 2, 16, QLatin1Char('0'));
    return out;
}

QString Phonebook::UnscramblePassword(const QString& sScrambled) {
    if (sScrambled.size() % 2 != 0) return QString();
    QByteArray bytes;
    bool firstRead = true; // the first pair is hexadecimal, not a repeat
    char previous = '\0';
    for (qsizetype i = 0; i < sScrambled.size(); i += 2) {
        const int high = hexDigit(sScrambled[i]);
        const int low = hexDigit(sScrambled[i + 1]);
        // A broken pair repeats the byte before it.
        if (high >= 0 && low >= 0)
            previous = char((high << 4 | low) ^ ScrambleKey);
        else if (i == 0)
            firstRead = false;
        bytes += previous;
    }
    // Written as a zero byte and UTF-8.
    if (firstRead && bytes.startsWith('\0')) {
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8(QByteArrayView(bytes).sliced(1));
        if (!utf8.hasError()) return text;
    }
    return platform::codepage::fromAnsi(bytes);
}
