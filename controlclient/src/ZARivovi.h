#pragma once

#include "cvcomm121/IZARivovi.h"

#include <functional>
#include <memory>

namespace cvcomm121 {

class CustDomains;
class Domains;
class FileServices;
class FrozList;
class PopConnectors;
class UserSearch;

// The root object: connection settings, connect with greeting and login, disconnect, and the
// children that share its one Commands object.
class ZARivovi : public IZARivovi, public std::enable_shared_from_this<ZARivovi> {
public:
    // Makes the protocol object of each connection. The default makes the library's own; tests
    // hand in a stand-in.
    using CommandsFactory = std::function<std::shared_ptr<ICommands>()>;

    explicit ZARivovi(CommandsFactory factory = {});
    ~ZARivovi() override;

    QString Address() const override { return address_; }
    void Address(const QString& NewValue) override { address_ = NewValue; }
    std::shared_ptr<ICommands> Commands() const override { return commands_; }
    std::shared_ptr<ICustDomains> CustomDomains() const override;
    std::shared_ptr<IDomains> Domains() const override;
    std::shared_ptr<IFileServices> FileServices() const override;
    std::shared_ptr<IFrozList> FrozList() const override;
    bool KeepAlive() const override { return keepAlive_; }
    void KeepAlive(bool NewValue) override { keepAlive_ = NewValue; }
    QString Password() const override { return password_; }
    void Password(const QString& NewValue) override { password_ = NewValue; }
    qint32 Port() const override { return port_; }
    void Port(qint32 NewValue) override { port_ = NewValue; }
    qint32 PortStatus() const override;
    QString Response() const override { return response_; }
    QString ServerVersion() const override { return serverVersion_; }
    qint32 ServerVersionNumeric() const override { return VersionNumber(serverVersion_); }
    QString TimeStamp() const override { return timeStamp_; }
    bool UseMD5() const override { return useMD5_; }
    void UseMD5(bool NewValue) override { useMD5_ = NewValue; }
    QString UserName() const override { return userName_; }
    void UserName(const QString& NewValue) override { userName_ = NewValue; }
    std::shared_ptr<IUserSearch> UserSearch() const override;
    void CancelConnect() override;
    void Connect() override;
    void Disconnect() override;
    void ResetResponse() override { response_.clear(); }
    std::shared_ptr<IPopConnectors> POP3Connectors() const override;

    // Library-internal: settings back to their defaults and fresh children; TimeStamp and
    // Response stay.
    void ResetServer();

    // A version text as a number: major × 100 + minor, each read as the number it begins with
    // ("1.22" 122, "1.2.3" 102, "1.25a" 125, "2" 200, "" 0).
    static qint32 VersionNumber(const QString& version);

private:
    void CreateChildren();
    void ReleaseChildren();
    // Ends a connection that cannot be used: the socket is closed and the exchange's timers stop.
    void CloseConnection(const std::shared_ptr<ICommands>& commands);

    CommandsFactory factory_;
    std::shared_ptr<ICommands> commands_;
    std::shared_ptr<cvcomm121::CustDomains> customDomains_;
    std::shared_ptr<cvcomm121::Domains> domains_;
    std::shared_ptr<cvcomm121::FileServices> fileServices_;
    std::shared_ptr<cvcomm121::FrozList> frozList_;
    std::shared_ptr<PopConnectors> pop3Connectors_;
    std::shared_ptr<cvcomm121::UserSearch> userSearch_;

    QString address_;
    qint32 port_ = 6017;
    QString userName_;
    QString password_;
    bool useMD5_ = true;
    bool keepAlive_ = true;
    QString timeStamp_;
    QString serverVersion_;
    QString response_;
};

} // namespace cvcomm121
