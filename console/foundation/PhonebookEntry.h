#pragma once

#include <QString>

// One server profile: where a server is and how to log in to it. Plain stored values; a new
// entry has empty texts, zero numbers and false flags.
class PhonebookEntry {
public:
    QString Profile() const { return profile_; }
    void Profile(const QString& sProfile) { profile_ = sProfile; }
    QString HostAddress() const { return hostAddress_; }
    void HostAddress(const QString& sHostAddress) { hostAddress_ = sHostAddress; }
    qint32 Port() const { return port_; }
    void Port(qint32 lPort) { port_ = lPort; }
    QString Username() const { return username_; }
    void Username(const QString& sUserName) { username_ = sUserName; }
    // In plain text while in memory; scrambled only in the profiles file.
    QString Password() const { return password_; }
    void Password(const QString& sPassword) { password_ = sPassword; }
    bool UseMD5() const { return useMD5_; }
    void UseMD5(bool bFlag) { useMD5_ = bFlag; }
    bool SavePassword() const { return savePassword_; }
    void SavePassword(bool bFlag) { savePassword_ = bFlag; }
    // Stamp of the last successful connect; 0 = never connected.
    qint32 ConnectionId() const { return connectionId_; }
    void ConnectionId(qint32 lConnectID) { connectionId_ = lConnectID; }
    bool ConnectOnStartup() const { return connectOnStartup_; }
    void ConnectOnStartup(bool bFlag) { connectOnStartup_ = bFlag; }

private:
    QString profile_;
    QString hostAddress_;
    qint32 port_ = 0;
    QString username_;
    QString password_;
    bool useMD5_ = false;
    bool savePassword_ = false;
    qint32 connectionId_ = 0;
    bool connectOnStartup_ = false;
};
