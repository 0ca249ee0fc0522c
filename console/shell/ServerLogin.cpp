/*
 * Carries a login to a mail server through its steps and turns a failure into a text, an icon and
 * a flag for trouble with the account. Uncarried checks the fields before anything is sent,
 * SocketClosed gets the shared server object ready, Configure fills the object, and LogIn connects
 * under a waiting window. LoggedIn and Failure then judge the Attempt together with the object's
 * port status and response. The reset run by SocketClosed replaces the shared object, so a
 * reference for Configure and LogIn has to be fetched after it.
 */
#include "ServerLogin.h"

#include "console/foundation/PortBox.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"

namespace ServerLogin {

namespace {

const QString kUnknown = QStringLiteral("Unknown Response: \r\n");

// One character of `text` at `i`, with the other half of a surrogate pair: a letter as typed.
QString CharacterAt(QStringView text, qsizetype i) {
    // The bound is tested before the next unit is read, so a lone high surrogate at the very end
    // comes back alone.
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    return text.sliced(i, pair ? 2 : 1).toString();
}

// The first character that cannot travel as typed in a command line: one beyond ASCII, on which
// the server ends the session, or one that ends or splits the line. Empty when there is none.
QString FirstOffTheLine(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Half of a surrogate pair is above 0x7F too, so the scan stops at the first half and
        // CharacterAt fetches both.
        if (u > 0x7F || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\0') return CharacterAt(text, i);
    }
    // A NUL that was found is a string of length one, so isEmpty in the callers still tells it
    // from no find.
    return QString();
}

// A character as the words name it: the ones nobody sees by what they do, the others as typed.
QString Named(const QString& character) {
    // Needs at least one character. Of a surrogate pair only the first half is looked at, which is
    // no letter to QChar, so such a letter is named as a character.
    switch (character.at(0).unicode()) {
    case u'\t':
        return QStringLiteral("a TAB");
    case u'\r':
    case u'\n':
        return QStringLiteral("a line break");
    case u'\0':
        return QStringLiteral("a NUL character");
    default:
        return (character.at(0).isLetter() ? QStringLiteral("the letter \"%1\"")
                                           : QStringLiteral("the character \"%1\""))
            .arg(character);
    }
}

Told Refused(const QString& text) {
    return {text, platform::ui::Icon::Exclamation, true};
}

Told Tell(const QString& response) {
    using platform::ui::Icon;
    struct Known {
        const char* prefix;
        const char* text;
        Icon icon;
        bool account;
    };
    // Keys are exactly six characters, a minus sign and five digits, because Tell compares them
    // with the first six of the response. A key of another length would never match.
    static const Known table[] = {
        {"-99999", "Connection to server could not be established.", Icon::Exclamation, false},
        {"-00110", "Invalid username or password.", Icon::Exclamation, true},
        {"-00105", "invalid username or password.", Icon::Information, true},
        {"-00161", "Invalid username or password.", Icon::Exclamation, true},
        {"-00171", "Invalid username or password.", Icon::Exclamation, true},
        {"-99997", "Connection to the server was canceled.", Icon::Information, false},
        // The library's own lines for a login it did not send.
        {"-99996",
         "The console did not send the login: the user name or the password holds a character the "
         "login cannot carry. Nothing was sent to the server.",
         Icon::Exclamation, true},
        {"-99998",
         "The console did not log in: another request to the server is still under way. Try again "
         "when it has ended.",
         Icon::Exclamation, false},
        {"-99994", "The console did not log in: it is connected to the server already.", Icon::Exclamation,
         false},
    };
    // A response shorter than six characters is taken whole, matches no row and ends as an unknown
    // response.
    const QString prefix = response.left(6);
    for (const Known& k : table)
        if (prefix == QLatin1String(k.prefix)) return {QString::fromLatin1(k.text), k.icon, k.account};
    return {kUnknown + response, Icon::Information, false};
}

} // namespace

// Trims as Configure does, so the text checked is the text sent. Take an "é": in the user name it
// is refused at once; in the password it has a Windows-1252 byte, so it passes with MD5 and is
// refused without.
std::optional<Told> Uncarried(const Fields& fields) {
    const QString plainOnly =
        QStringLiteral("the server takes it in plain ASCII letters, digits and signs only.");
    const QString nothingSent = QStringLiteral("\r\n\r\nNothing was sent to the server. ");
    if (const QString c = FirstOffTheLine(fields.username.trimmed()); !c.isEmpty())
        return Refused(QStringLiteral("The user name holds %1, which a login cannot carry: ").arg(Named(c)) +
                       plainOnly + nothingSent +
                       QStringLiteral("Correct the user name, or log in with a control account whose name "
                                      "has none other."));
    const QString password = fields.password.trimmed();
    if (const QString c = platform::codepage::firstOutside(password); !c.isEmpty())
        return Refused(QStringLiteral("The password holds %1, which no login can carry: the server knows a "
                                      "password by its bytes in the Windows-1252 code page, which has no "
                                      "byte for it.")
                           .arg(Named(c)) +
                       nothingSent +
                       QStringLiteral("Use another password for this control account, one without it."));
    // With MD5 the line carries a digest in place of the password, so the stricter check below
    // does not apply.
    if (fields.useMD5) return std::nullopt;
    if (const QString c = FirstOffTheLine(password); !c.isEmpty())
        return Refused(QStringLiteral("The password holds %1, which a login without MD5 cannot carry: such a "
                                      "login sends the password itself, and ")
                           .arg(Named(c)) +
                       plainOnly + nothingSent +
                       QStringLiteral("Check \"Use MD5 Encrypted Login\", which carries it, or use another "
                                      "password."));
    return std::nullopt;
}

bool SocketClosed(const std::function<bool()>& reset) {
    using platform::ui::Answer;
    // The server object is fetched anew on each pass because a reset replaces it. The null test
    // must stay first, since it guards the call to Commands. A port status of 0 is the closed
    // state that ends the loop.
    while (!ServerConnection::Current().Server() ||
           ServerConnection::Current().Server()->Commands()->PortStatus() != 0) {
        if (platform::ui::msgBox(QStringLiteral("Winsock is not ready to make a connection.  ") +
                                     QStringLiteral("Do you wish to attempt a reset?"),
                                 platform::ui::Buttons::YesNo) != Answer::Yes)
            return false;
        if (!reset()) return false;
    }
    return true;
}

void Configure(cvcomm121::IZARivovi& server, const Fields& fields) {
    server.Address(fields.server.trimmed());
    server.Port(PortBox::valueOf(fields.port.trimmed()));
    server.UserName(fields.username.trimmed());
    server.Password(fields.password.trimmed());
    server.KeepAlive(true);
    server.UseMD5(fields.useMD5);
}

// Only a ComError is turned into a result; other exceptions leave the function. A refused login
// does not show in the Attempt, so callers ask LoggedIn. `cancel` must hold a callable, as an
// empty std::function throws when called.
Attempt LogIn(cvcomm121::IZARivovi& server, std::function<void()> cancel) {
    Attempt attempt;
    try {
        // The wait lives inside the try block, so it is gone before the handler runs and before
        // `attempt` is returned. That keeps the captured reference to its flag valid. The flag is
        // set before `cancel` runs, so it stands already while the login is being ended.
        const ServerWait wait(QStringLiteral("Connecting..."),
                              [&cancelled = attempt.cancelled, cancel = std::move(cancel)] {
                                  cancelled = true;
                                  cancel();
                              });
        server.Connect();
    } catch (const platform::com::ComError& e) {
        // A greeting that cannot be read: told as an unknown response, never passed on.
        attempt.unreadable = e.description();
    }
    return attempt;
}

void LogOut(cvcomm121::IZARivovi& server) {
    const ServerWait wait(QStringLiteral("Disconnecting..."), [&server] { server.CancelConnect(); });
    server.Disconnect();
}

bool LoggedIn(cvcomm121::IZARivovi& server, const Attempt& attempt) {
    // The cancelled flag is not consulted: a login that got through despite a Cancel still counts,
    // as the port status decides.
    return !attempt.unreadable && server.PortStatus() == cvcomm121::PortConnected;
}

Told Failure(cvcomm121::IZARivovi& server, const Attempt& attempt) {
    // An unreadable greeting comes before a cancel when both are set. A cancel is told through its
    // own table code, because the object's response would read as a refusal.
    if (attempt.unreadable) return {kUnknown + *attempt.unreadable, platform::ui::Icon::Information, false};
    return Tell(attempt.cancelled ? QStringLiteral("-99997") : server.Response());
}

} // namespace ServerLogin
