#pragma once

#include <QString>
#include <optional>

// What the server.tab pages hold that OK checks, as the page area hands it over.
struct ServerBoxes {
    // Page "server".
    QString PrimaryDomain;
    QString HeloDomain;
    QString POP3Domain;
    QString SMTPServerDomain;
    QString Postmaster;
    QString TErrorAdmin;
    QString ErrorAdmin;
    QString Pop3SyncErrorAccount;
    // Page "server:tls" (1.25).
    bool SmtpNoTLSAuths = false;
    QString SmtpNoTLSAuthsText;
    // Page "server:dns:dynamic" (1.23 and older).
    bool DynDNSSetup = false;
    QString DynDNSSetupServer;
    QString DynDNSSetupURL;
    QString DynDNSSetupUsername;
    QString DynDNSSetupPassword;
    QString DynDNSSetupVerify;
    bool DynDNSSetupVerifyEnabled = false;
};

// A refused check: the page to show and the warning.
struct SettingsRefusal {
    QString page;
    QString message;
};

// The checks OK runs over the settings editor's pages, and the small tests its readers use.
namespace SettingsChecks {

// The server.tab checks in their order, for the editor of a server version: the page "server"
// always; the authentication list of "server:tls" for 1.25; the dynamic DNS page for 1.23 and
// older. Nothing when all pass.
std::optional<SettingsRefusal> Server(const ServerBoxes& boxes, qint32 serverVersion);
// The dynamic DNS checks alone (they run only while the service is switched on).
std::optional<SettingsRefusal> DynamicDns(const ServerBoxes& boxes);

// A dotted address whose four parts read as numbers above -1 and below 256 (in the C locale),
// optionally in square brackets; at least seven characters.
bool IsValidIPAddress(const QString& text);
// Letters, digits and "-,._", not beginning or ending with ","; the empty text passes.
bool IsValidAuthList(const QString& text);
// The part of a path after its last "\" or "/"; the whole path without either.
QString FileTitle(const QString& path);

} // namespace SettingsChecks
