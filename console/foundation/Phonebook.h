#pragma once

#include "PhonebookEntry.h"
#include "SharedFileLock.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// The server profiles the console remembers, and the profiles file "phonebook.tab" in the
// user's application data. Start-up creates the one instance and loads it; the connect dialog
// edits the entries in place and saves.
//
// Every console the user runs shares the file, so a save does not simply write this console's
// list: under a lock file beside it ("phonebook.tab.lock") it reads the file again and applies
// what this console changed since it last read the file onto what the file holds now (see Save).
//
// The file is Windows-1252 text, one CR LF-ended line per profile, nine TAB-separated fields in
// double quotes: name, host, port, user, scrambled password, MD5 login, remember password,
// connection stamp, connect at start. A name, host or user that the code page cannot hold, that
// holds a TAB, CR or LF, or that would otherwise read back as something else, is written as
// "=?UTF-8?B?<base64 of its UTF-8>?=", and a field of exactly that form is read as the text it
// encodes; every other field is written and read as it stands. A password is scrambled from its
// code page bytes, or, when the code page cannot hold it or it begins with the zero character,
// from a zero byte followed by its UTF-8 bytes (see ScramblePassword). An older console keeps
// both forms as they are when it saves. So what was typed into a profile comes back as typed.
class Phonebook {
public:
    // The one-byte key the password field is scrambled with; the older server list uses it too.
    // It hides the password from a glance, nothing more: the file is kept private to the user.
    static constexpr quint8 ScrambleKey = 0x5A;

    // Fixes the file path and makes its two folders when they are missing.
    Phonebook();
    virtual ~Phonebook();
    Phonebook(const Phonebook&) = delete;
    Phonebook& operator=(const Phonebook&) = delete;

    qint32 Count() const { return qint32(entries_.size()); }
    qint32 CurrentConnectId() const { return currentConnectId_; }
    void CurrentConnectId(qint32 lConnectID) { currentConnectId_ = lConnectID; }
    // The entry whose name equals the key without regard to case; a missing key raises.
    std::shared_ptr<PhonebookEntry> Item(const QString& IndexKey) const;
    // The entries in list order.
    QList<std::shared_ptr<PhonebookEntry>> NewEnum() const { return entries_; }
    // A new entry at the end; a name already present raises.
    std::shared_ptr<PhonebookEntry> Add(const QString& Profile, const QString& Address, qint32 Port,
                                        bool UseMD5, bool SavePassword);
    void Clear() { entries_.clear(); }
    bool Exists(const QString& IndexKey) const { return indexOf(IndexKey) >= 0; }
    // The name at place lEntryId (0 = most recently connected); "" past the end. Profiles with
    // equal stamps keep their list order.
    QString GetRecentPlace(qint32 lEntryId) const;
    // Reads the file into a fresh list. A file that cannot be read raises with the list as it
    // was. The file is then set aside: renamed beside itself (SetAsideFile), never written over
    // or deleted, and the error says where it went; the next save starts a new file. A file that
    // cannot even be set aside stays where it is, and this object never writes over it.
    virtual void Load();
    void Remove(const QString& IndexKey);
    // Writes the profiles. Under the lock it reads the file again and applies onto it what this
    // console added, removed, renamed or edited since it last read or wrote the file, field by
    // field; what other consoles did meanwhile to profiles this console left alone stays as the
    // file has it. The list then holds what was written, other consoles' profiles too, and
    // CurrentConnectId is the highest stamp in it. The new text goes to a private file that then
    // replaces the old one, so a failed write (it raises, naming the file) leaves the old profiles
    // in place; so does a lock that another console holds for too long. A file that can no longer
    // be read is set aside, this console's list is written in its place, and the save raises to
    // say where the old file went.
    void Save();
    // Save as the console closes, its window gone: the lock is waited for longer, as long as
    // another console's save may take (its own wait for the lock, then its write), and also while
    // a console on another machine holds it. Raises as Save does.
    void SaveAtClose();
    // What this console changed that the file has not taken yet, one profile a line: its name and
    // "(new)", "(deleted)", "(changed)" or "(connected)" for a new connection stamp alone. Empty
    // when nothing of this console's waits for a save.
    QStringList UnsavedChanges() const;

    QString FileName() const { return fileName_; }
    // Where Load or Save last put a profiles file it could not read; "" when none was set aside.
    QString SetAsideFile() const { return setAside_; }

    // The profiles in the bytes of a profiles file (or of the older console's server list, which
    // has the same lines), in file order; a name repeated without regard to case keeps its first.
    static QList<std::shared_ptr<PhonebookEntry>> ReadEntries(const QByteArray& bytes);

    // Each byte of the password XOR ScrambleKey as two lower-case hex digits. The bytes are the
    // password's code page bytes, or a zero byte and its UTF-8 bytes when the code page cannot
    // hold it whole or it begins with the zero character. Unscrambling reads the bytes back; a
    // first pair that gives a zero byte followed by valid UTF-8 is the second form.
    static QString ScramblePassword(const QString& sPassword);
    static QString UnscramblePassword(const QString& sScrambled);

private:
    // A profile as the file held it when this console last read or wrote it, with the object
    // that has held it since.
    struct Known {
        std::shared_ptr<PhonebookEntry> entry;
        PhonebookEntry read;
    };
    // One line of the file to be written: its values, and this console's object for it (none
    // for a profile only another console has touched).
    struct Row {
        PhonebookEntry values;
        std::shared_ptr<PhonebookEntry> owner;
        bool stamped = false; // given a new connection stamp by this console
    };

    qsizetype indexOf(const QString& key) const;
    void UpdateCurrentConnectId();
    const Known* knownOf(const std::shared_ptr<PhonebookEntry>& entry) const;
    QList<Row> Merged(const QList<std::shared_ptr<PhonebookEntry>>& onDisk) const;
    QList<Row> OwnRows() const;
    void Adopt(const QList<Row>& rows);
    void Remember();
    void SaveWaiting(int waitMs, LockWait wait);
    QString SetAside(QString* reason) const;

    QList<std::shared_ptr<PhonebookEntry>> entries_;
    QList<Known> known_;
    qint32 knownHighest_ = 0; // the highest stamp in known_
    qint32 currentConnectId_ = 0;
    QString fileName_;
    QString setAside_;
    bool unreadable_ = false;
};
