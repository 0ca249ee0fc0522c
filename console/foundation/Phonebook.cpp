#include "Phonebook.h"

#include "modFolders.h"
#include "modGeneral.h"
#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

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

// A TAB, CR or LF would end the field or the line: it is written as a blank.
QString fieldText(QString text) {
    for (QChar& c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    return QLatin1Char('"') + text + QLatin1Char('"');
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
    if (!modFolders::FileExists(fileName_)) {
        entries_.clear();
        unreadable_ = false;
        return;
    }
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        // Keep whatever is held, and never replace profiles this run could not see.
        unreadable_ = true;
        raise(ErrFileAccess, QStringLiteral("The server profiles could not be read: ") + file.errorString());
    }
    const QByteArray bytes = file.readAll();
    const bool failed = file.error() != QFileDevice::NoError;
    file.close();
    if (failed) {
        unreadable_ = true;
        raise(ErrFileAccess, QStringLiteral("The server profiles could not be read: ") + file.errorString());
    }

    entries_ = ReadEntries(bytes);
    unreadable_ = false;
    UpdateCurrentConnectId();
}

QList<std::shared_ptr<PhonebookEntry>> Phonebook::ReadEntries(const QByteArray& bytes) {
    QList<std::shared_ptr<PhonebookEntry>> loaded;
    const QString text = platform::codepage::fromAnsi(bytes);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineEnd)) {
        const QStringList raw = line.split(u'\t');
        if (raw.size() < MinimumFields) continue;
        QStringList f;
        for (const QString& field : raw)
            f.append(modGeneral::Unquote(field));
        auto entry = std::make_shared<PhonebookEntry>();
        entry->Profile(f[0]);
        entry->HostAddress(f[1]);
        entry->Port(LeadingNumber(f[2]));
        entry->Username(f[3]);
        entry->Password(UnscramblePassword(f[4]));
        entry->UseMD5(flagOf(f[5]));
        entry->SavePassword(flagOf(f[6]));
        if (f.size() >= 8) entry->ConnectionId(LeadingNumber(f[7]));
        entry->ConnectOnStartup(f.size() >= 9 && flagOf(f[8]));
        // Names are unique without regard to case; a file edited by hand keeps its first.
        const bool repeated = std::any_of(loaded.cbegin(), loaded.cend(), [&](const auto& e) {
            return e->Profile().compare(entry->Profile(), Qt::CaseInsensitive) == 0;
        });
        if (!repeated) loaded.append(entry);
    }
    return loaded;
}

void Phonebook::UpdateCurrentConnectId() {
    qint32 highest = 0;
    for (const auto& e : entries_)
        highest = std::max(highest, e->ConnectionId());
    currentConnectId_ = highest;
}

void Phonebook::Save() const {
    if (unreadable_)
        raise(ErrFileAccess,
              QStringLiteral("The server profiles file could not be read, so it is not written over."));
    QString text;
    for (const auto& e : entries_) {
        // A password the user did not ask to keep never reaches the disk.
        const QString password = e->SavePassword() ? ScramblePassword(e->Password()) : QString();
        const QStringList fields{fieldText(e->Profile()),
                                 fieldText(e->HostAddress()),
                                 fieldText(QString::number(e->Port())),
                                 fieldText(e->Username()),
                                 fieldText(password),
                                 fieldText(flagText(e->UseMD5())),
                                 fieldText(flagText(e->SavePassword())),
                                 fieldText(QString::number(e->ConnectionId())),
                                 fieldText(flagText(e->ConnectOnStartup()))};
        text += fields.join(u'\t') + QStringLiteral("\r\n");
    }
    const QByteArray bytes = platform::codepage::toAnsi(text);
    // The new file is the user's alone from the start, whatever the old one allowed.
    QString reason;
    if (!platform::shell::replaceFile(fileName_, bytes, true, &reason))
        raise(ErrFileAccess, QStringLiteral("The server profiles could not be saved: ") + reason);
}

QString Phonebook::ScramblePassword(const QString& sPassword) {
    QString out;
    for (const QChar c : sPassword) {
        const quint8 byte = quint8(platform::codepage::byteOf(c.unicode())) ^ ScrambleKey;
        out += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return out.toLower();
}

QString Phonebook::UnscramblePassword(const QString& sScrambled) {
    if (sScrambled.size() % 2 != 0) return QString();
    QString out;
    QChar previous = QChar(u'\0');
    for (qsizetype i = 0; i < sScrambled.size(); i += 2) {
        const int high = hexDigit(sScrambled[i]);
        const int low = hexDigit(sScrambled[i + 1]);
        // A broken pair repeats the character before it.
        if (high >= 0 && low >= 0)
            previous = QChar(platform::codepage::charOf(quint8((high << 4 | low) ^ ScrambleKey)));
        out += previous;
    }
    return out;
}
