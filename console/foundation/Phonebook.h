#pragma once

#include "PhonebookEntry.h"

#include <QList>
#include <QString>
#include <memory>

// The server profiles the console remembers, and the profiles file "phonebook.tab" in the
// user's application data. Start-up creates the one instance and loads it; the connect dialog
// edits the entries in place and saves.
//
// The file is Windows-1252 text, one CR LF-ended line per profile, nine TAB-separated fields in
// double quotes: name, host, port, user, scrambled password, MD5 login, remember password,
// connection stamp, connect at start.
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
    // was, and this object never writes over that file afterwards.
    virtual void Load();
    void Remove(const QString& IndexKey);
    // Writes every profile. The new text goes to a private file that then replaces the old one,
    // so a failed write (it raises) leaves the old profiles in place.
    void Save() const;

    QString FileName() const { return fileName_; }

    // The profiles in the bytes of a profiles file (or of the older console's server list, which
    // has the same lines), in file order; a name repeated without regard to case keeps its first.
    static QList<std::shared_ptr<PhonebookEntry>> ReadEntries(const QByteArray& bytes);

    static QString ScramblePassword(const QString& sPassword);
    static QString UnscramblePassword(const QString& sScrambled);

private:
    qsizetype indexOf(const QString& key) const;
    void UpdateCurrentConnectId();

    QList<std::shared_ptr<PhonebookEntry>> entries_;
    qint32 currentConnectId_ = 0;
    QString fileName_;
    bool unreadable_ = false;
};
