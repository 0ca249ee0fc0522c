#pragma once

#include "SecurityKey.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The access security of the connected server: filters that hide domains, mailbox names and
// mailboxes with a given password from the console's lists while the security is locked. The
// settings live in "trnwkv_security.tab" in the server's root folder, so every console that
// connects obeys them; the control account's configuration level comes from the account file
// beside it. Start-up creates the one instance in mode 2, not configured.
class Security {
public:
    enum Mode : qint32 { Unlocked = 0, Locked = 1, NotConfigured = 2 };

    static const QString SecurityFileName;

    Security();
    virtual ~Security();
    Security(const Security&) = delete;
    Security& operator=(const Security&) = delete;

    qint32 Count() const { return qint32(filters_.size()); }
    // The filter stored under "DOMAIN:", "USER:" or "PASSWORD:" and its keyword; a missing key
    // raises.
    std::shared_ptr<SecurityKey> Item(const QString& key) const;
    virtual qint32 CurrentMode() const { return mode_; }
    // Called with the new mode whenever the mode changes (a lock, an unlock, a load or a reset),
    // for as long as the returned handle is kept.
    using ModeListener = std::function<void(qint32 mode)>;
    [[nodiscard]] std::shared_ptr<ModeListener> WatchMode(ModeListener listener);
    // The filters in the order they were added.
    QList<std::shared_ptr<SecurityKey>> NewEnum() const { return filters_; }
    // The security password in the server's password encoding.
    QString SecurityLock() const { return lock_; }
    void SecurityLock(const QString& sSecurityLock) { lock_ = sSecurityLock; }
    // The control account's configuration level read at connect (0 when none); level 1 bars
    // the server settings editor.
    virtual qint32 ServerConfiguration() const { return serverConfiguration_; }

    // A new filter; nothing while locked. A filter already present (names compare without
    // regard to case) raises.
    std::shared_ptr<SecurityKey> Add(const QString& sKeyword, qint32 eSecurityType);
    // True when the lists must hide the item: only while locked, and only for a filter of the
    // same kind with the same whole name. Names are compared without list-key braces, so a
    // numeric domain "{1abc.com}" as the lists hold it meets the filter "1abc.com".
    bool IsBanned(const QString& sKeyword, qint32 eSecurityCheck) const;
    // Reads the security file and the account file through the server operations.
    void LoadSecurity();
    void LockSecurity();
    // Removes a filter; nothing while locked. A filter that is not present raises.
    void Remove(const QString& sKeyword, qint32 eSecurityType);
    // Forgets the previous connection's security; nothing while still connected.
    void Reset();
    // Writes the lock and the filters to the server; true when the file was written, or when
    // nothing changed since the last load (then nothing is written). A security file that could
    // not be read at the last load is never written over, and one another console changed since
    // only when the administrator confirms (ServerFileCheck); false when it was not written.
    bool SaveSecurity();
    // Tries a security password in plain text; a wrong one is told to the user.
    void UnlockSecurity(const QString& sSecurityLock);

    // True when the last load found a security file it could not check or read.
    bool SecurityFileUnreadable() const { return unreadable_; }

protected:
    // Changes the mode and tells the watchers when it is another one.
    void setMode(qint32 mode);

    qint32 mode_ = NotConfigured;
    qint32 serverConfiguration_ = 0;

private:
    void addFilter(const QString& keyword, qint32 kind);
    void readSecurityFile(const QString& text);
    void readAccountFile(const QString& text);
    // The file as SaveSecurity writes it.
    QString FileText() const;

    QList<std::shared_ptr<SecurityKey>> filters_;
    QHash<QString, std::shared_ptr<SecurityKey>> byKey_; // lower-case key without braces
    QString lock_;
    bool unreadable_ = false;
    // The file as the server held it at the last load or write (nothing: it had none), and what
    // the console would have written for the security as then loaded.
    std::optional<QString> stored_;
    QString storedAs_;
    std::vector<std::weak_ptr<ModeListener>> watchers_;
};
