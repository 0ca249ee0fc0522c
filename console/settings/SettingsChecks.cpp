/*
 * Tests the settings boxes one after another and stops at the first that fails, returning the page
 * to show and the message; an empty result means that everything passed. Server runs the common
 * checks first and then those of the server version, handing over to DynamicDns for the older
 * ones. DynamicDns can also be called alone, since it depends only on the boxes it is given. The
 * remaining functions are small text tests that keep no state.
 */
#include "SettingsChecks.h"

#include "console/foundation/ActionLineCodec.h"
#include "console/foundation/modGeneral.h"
#include "platform/numbers/DottedNumbers.h"
#include "platform/numbers/LeadingNumber.h"

#include <QStringList>

namespace {

const QString kServerPage = QStringLiteral("server");
const QString kDynamicDnsPage = QStringLiteral("server:dns:dynamic");

std::optional<SettingsRefusal> Refuse(const QString& page, const char* message) {
    // Always a filled result, so a check can return it directly. The text is read as Latin-1, so
    // messages have to stay within that character set.
    return SettingsRefusal{page, QString::fromLatin1(message)};
}

} // namespace

namespace SettingsChecks {

std::optional<SettingsRefusal> Server(const ServerBoxes& b, qint32 serverVersion) {
    auto domain = [](const QString& text) { return modGeneral::IsValidDomainName(text, false); };
    auto address = [](const QString& text) { return modGeneral::IsValidEmailAddress(text, false); };
    auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };

    // Tested before the name itself, so that an empty box gets its own message instead of being
    // called invalid.
    if (blank(b.PrimaryDomain)) return Refuse(kServerPage, "The Primary Domain can not be blank.");
    if (!domain(b.PrimaryDomain.trimmed())) return Refuse(kServerPage, "Invalid Primary Domain name.");
    // The optional boxes pass when empty; anything else in them is tested as typed, without
    // trimming.
    if (!b.HeloDomain.isEmpty() && !domain(b.HeloDomain))
        return Refuse(kServerPage, "Invalid Helo Domain name.");
    if (!b.POP3Domain.isEmpty() && !domain(b.POP3Domain))
        return Refuse(kServerPage, "Invalid default POP3 Domain name.");
    if (!b.SMTPServerDomain.isEmpty() && !domain(b.SMTPServerDomain))
        return Refuse(kServerPage, "Invalid default SMTP Domain name.");
    if (blank(b.Postmaster))
        return Refuse(kServerPage, "An email address for the Postmaster must be defined.");
    if (!address(b.Postmaster.trimmed())) return Refuse(kServerPage, "Invalid Postmaster email address.");
    if (!b.TErrorAdmin.isEmpty() && !address(b.TErrorAdmin))
        return Refuse(kServerPage, "Invalid email address for the temporary errors administrator.");
    if (!b.ErrorAdmin.isEmpty() && !address(b.ErrorAdmin))
        return Refuse(kServerPage, "Invalid email address for the delivery errors administrator.");
    if (!b.Pop3SyncErrorAccount.isEmpty() && !address(b.Pop3SyncErrorAccount))
        return Refuse(kServerPage, "Invalid email address for the POP3 Sync errors administrator.");

    // Version 124 matches neither branch and is done after the common checks.
    if (serverVersion >= 125) {
        // The list counts only while its check box is set. It is trimmed first, so one made of
        // blanks alone is tested as the empty text and passes.
        if (b.SmtpNoTLSAuths && !b.SmtpNoTLSAuthsText.isEmpty() &&
            !IsValidAuthList(b.SmtpNoTLSAuthsText.trimmed()))
            return Refuse(QStringLiteral("server:tls"),
                          "Invalid list of authentications available during non-encrypted connections.");
    } else if (serverVersion <= 123) {
        return DynamicDns(b);
    }
    return std::nullopt;
}

std::optional<SettingsRefusal> DynamicDns(const ServerBoxes& b) {
    if (!b.DynDNSSetup) return std::nullopt;
    auto refuse = [](const char* message) { return Refuse(kDynamicDnsPage, message); };
    QString server = b.DynDNSSetupServer;
    if (!modGeneral::IsValidHostName(server)) return refuse("Invalid server name.");
    if (!modGeneral::IsValidUrlText(b.DynDNSSetupURL)) return refuse("Invalid URL for Dynamic DNS service.");
    QString user = b.DynDNSSetupUsername.trimmed();
    // Without a user name the password and its confirmation are not looked at; the server name and
    // the URL have been checked by then.
    if (user.isEmpty()) return std::nullopt;
    if (!modGeneral::IsValidUserName(user, false)) return refuse("Invalid Username for Dynamic DNS service.");
    // The server's file splits the service's fields at "," and drops blanks, so a password
    // holding either would not come back as typed.
    const QString password = b.DynDNSSetupPassword.trimmed();
    if (!modGeneral::IsPlainText(password, false, false) || password.contains(QLatin1Char(',')))
        return refuse("Invalid Password for Dynamic DNS service.");
    // Compared as typed, not trimmed: "abc" and "abc " do not match. The confirmation counts only
    // while its box is in use.
    if (b.DynDNSSetupVerifyEnabled && b.DynDNSSetupVerify != b.DynDNSSetupPassword)
        return refuse("The passwords do not match.");
    return std::nullopt;
}

bool IsValidIPAddress(const QString& text) {
    if (text.size() <= 6) return false;
    QString address = text;
    if (address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']')))
        address = address.mid(1, address.size() - 2);
    // Each part is a number as the server's files write one (blanks, a sign, an exponent).
    const DottedFields split = SplitDotted(address);
    if (split.count != 4) return false;
    for (const QStringView field : split.fields) {
        const QString part = field.toString();
        // The whole part has to be a number; one that merely begins with a number is not enough.
        if (!WholeValue(part, NumberAmidBlanks)) return false;
        const double value = part.trimmed().toDouble();
        // Written as a negated range so that a value that is not a number fails too. 255 passes
        // and 256 is refused.
        if (!(value > -1 && value < 256)) return false;
    }
    return true;
}

bool IsValidAuthList(const QString& text) {
    static const QString allowed =
        QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-,._");
    // A blank is not among the allowed characters, so "LOGIN,PLAIN" passes while "LOGIN, PLAIN"
    // does not.
    for (QChar c : text)
        if (!allowed.contains(c)) return false;
    return !text.startsWith(QLatin1Char(',')) && !text.endsWith(QLatin1Char(','));
}

QString FileTitle(const QString& path) {
    return ActionLineCodec::DisplayName(path);
}

} // namespace SettingsChecks
