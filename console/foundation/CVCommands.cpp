#include "CVCommands.h"

#include "PartialSave.h"
#include "ServerConnection.h"
#include "ServerWait.h"
#include "UnsentUploads.h"
#include "controlclient/shared/modCVComm.h"
#include "modGeneral.h"
#include "modStartup.h"
#include "platform/com/ComError.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MousePointer.h"

#include <cmath>
#include <limits>

using namespace cvcomm121;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

const QString kOk = QStringLiteral("+00000 OK\r\n");

std::shared_ptr<IZARivovi> Server() {
    if (!ServerConnection::Current().Server())
        platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet, QStringLiteral("CVCommands"));
    return ServerConnection::Current().Server();
}

// An entry an operation names that the collection above it does not hold: a list read since the
// window took the entry no longer has it, because another administrator removed it on the server.
// Nothing is sent for it; the warning names it as gone.
struct NotHeld {
    QString what; // the entry as the warning names it: "The domain example.com"
};

// A name or address as the administrator reads it, without list-key braces: around the whole
// ("{2006@a.com}") or around a part of an address ("{2006}@a.com").
QString Shown(const QString& key) {
    const auto bare = [](QString text) {
        return text.size() >= 2 && text.startsWith(u'{') && text.endsWith(u'}') ? text.mid(1, text.size() - 2)
                                                                                : text;
    };
    QStringList parts = bare(key).split(u'@');
    for (QString& part : parts)
        part = bare(part);
    return parts.join(u'@');
}

QString AddressOf(const QString& sUserName, const QString& sDomain) {
    return Shown(sUserName) + u'@' + Shown(sDomain);
}

// The account an entry belongs to, as a change names it: " of joe@example.com".
QString Of(const QString& sUserName, const QString& sDomain) {
    return QStringLiteral(" of ") + AddressOf(sUserName, sDomain);
}

// An entry's name ("The POP3 connector ...") within a sentence.
QString Uncapitalized(QString named) {
    if (!named.isEmpty()) named[0] = named[0].toLower();
    return named;
}

QString Switching(bool on) {
    return on ? QStringLiteral("switching on ") : QStringLiteral("switching off ");
}

// The entry under key, which the caller passes in key form. A collection's Item raises error 5
// for a key it does not hold and for nothing else: that is NotHeld, named by what().
template <class Collection, class What>
auto Held(const Collection& collection, const QString& key, What what) {
    try {
        return collection.Item(key);
    } catch (const platform::com::ComError& e) {
        if (e.number() != platform::com::err::InvalidCall) throw;
        throw NotHeld{what()};
    }
}

// A removal whose library call looks its entry up first (and raises when it is not held): the
// same look-up, key form included, made before anything is sent.
template <class Collection, class What> void RemoveHeld(Collection& collection, QString& key, What what) {
    QString probe = key;
    if (!collection.Exists(probe)) throw NotHeld{what()};
    collection.Remove(key);
}

// Drops the entry under `key` from the collection `collection()` walks to, as the server no longer
// has it (ICollection::Forget). A collection the walk no longer reaches holds nothing to drop.
template <class Walk> void ForgetIn(Walk collection, const QString& key) {
    try {
        collection()->Forget(key);
    } catch (const NotHeld&) {
    } catch (const platform::com::ComError&) {
    }
}

std::shared_ptr<IDomain> D(const QString& sDomain) {
    return Held(*Server()->Domains(), sDomain, [&] { return CVCommands::DomainNamed(sDomain); });
}

// An account of the domain; `kind` is how the operation knows it ("mailbox or mailing list" where
// it may be either).
std::shared_ptr<IUser> U(const QString& sDomain, const QString& sUserName,
                         const char* kind = "mailbox or mailing list") {
    return Held(*D(sDomain)->Users(), sUserName, [&] {
        return QStringLiteral("The ") + QLatin1String(kind) + u' ' + AddressOf(sUserName, sDomain);
    });
}

std::shared_ptr<IUser> MailingList(const QString& sDomain, const QString& sUserName) {
    return U(sDomain, sUserName, "mailing list");
}

// An account the console holds, named by its kind: "The mailbox joe@example.com".
QString AccountNamed(const QString& sDomain, const QString& sUserName) {
    QString kind = QStringLiteral("mailbox or mailing list");
    try {
        const QString type = U(sDomain, sUserName)->UserType();
        if (type == QLatin1String("U")) kind = QStringLiteral("mailbox");
        if (type == QLatin1String("M")) kind = QStringLiteral("mailing list");
    } catch (const NotHeld&) {
    } catch (const platform::com::ComError&) {
    }
    return QStringLiteral("The ") + kind + u' ' + AddressOf(sUserName, sDomain);
}

// How the server answers the commands on an account it does not have: it looks the account up
// in its file of accounts. The console asks only for accounts it lists, so another
// administrator removed it meanwhile.
const char* const kAccountMissing = " Record not found in TAB file";
// How it answers most of them when it no longer has the account's domain.
const char* const kDomainMissing = " POP3 domain not handled";

// A POP3 link of an account is keyed by its external account.
QString PopLinkNamed(const QString& key) {
    return QStringLiteral("The POP3 Link ") + Shown(key);
}

QString CustomMailboxNamed(const QString& sDomain, const QString& sUserName) {
    return QStringLiteral("The custom mailbox ") + AddressOf(sUserName, sDomain);
}

std::shared_ptr<ICmdAlias> CustomMailbox(const QString& sDomain, const QString& sUserName) {
    return Held(*D(sDomain)->CmdAliases(), sUserName, [&] { return CustomMailboxNamed(sDomain, sUserName); });
}

QString FrozenMessageNamed(const QString& sMessage) {
    return QStringLiteral("The undeliverable message ") + sMessage;
}

// The server reads a frozen message's log and text through its file in the queue: a file it
// cannot open was removed meanwhile (delivered, or deleted by another administrator).
const char* const kFrozenFileMissing = " Unable to open file";

// The frozen message of that file; its removal and rescheduling look it up as Item does.
std::shared_ptr<IMessage> FrozenMessage(const IFrozList& list, const QString& sMessage) {
    return Held(list, sMessage, [&] { return FrozenMessageNamed(sMessage); });
}

// Drops a frozen message the server no longer has from the console's queue.
std::function<void()> ForgetFrozen(const QString& sMessage) {
    return [&sMessage] { ForgetIn([] { return Server()->FrozList(); }, sMessage); };
}

// The server's answers for a POP3 link (of an account, or a connector) and for a list member
// that it does not have: the reply's own message says so.
const char* const kLinkMissing = " POP3 link not found";
const char* const kMemberMissing = " Mailing list user not found";

// Spaces only, as the reply check's blank test has it: a reply of CR LF is not blank.
bool IsBlank(const QString& text) {
    for (QChar c : text)
        if (c != u' ') return false;
    return true;
}

void Warn(const QString& text) {
    platform::ui::warning(text);
}

// Lines of the library's own that say the command was never sent (a name it refused, a second
// command while one waits). Nothing happened on the server, so there is nothing to retry or
// ignore.
bool IsRefusedBeforeSending(const QString& reply) {
    return reply.startsWith(QLatin1String("-99996 ")) || reply.startsWith(QLatin1String("-99998 "));
}

// What kept such a request back, as the console tells it: its own refusal, not an answer of the
// server. A line it does not know is shown as it stands.
QString RefusedBeforeSendingWords(const QString& reply) {
    static const struct {
        const char* line;
        const char* why;
    } known[] = {
        {"-99996 Invalid characters in command\r\n",
         "A name or value in it holds a letter beyond plain ASCII, a TAB or a line break, which the "
         "server cannot take in a command."},
        {"-99996 Invalid name in path\r\n",
         "A name in it cannot stand in a path on the server: it is empty, \".\" or \"..\", or holds a "
         "slash, a backslash or a NUL character."},
        {"-99996 A value that ends with a backslash cannot be sent\r\n",
         "A value in it ends with a backslash, which the server would read together with the quote "
         "that closes the value."},
        {"-99996 Invalid upload data\r\n", "The data to write does not end with its closing \".\" line."},
        {"-99998 Command already in progress\r\n",
         "Another request to the server is still under way. Try again when it has ended."},
    };
    const QString head =
        QStringLiteral("The console did not send the request, so nothing was changed on the server.\r\n\r\n");
    for (const auto& k : known)
        if (reply == QLatin1String(k.line)) return head + QLatin1String(k.why);
    const QLatin1String noByte("-99996 No byte in the code page for \"");
    if (reply.startsWith(noByte) && reply.endsWith(QLatin1String("\"\r\n"))) {
        const QString character = reply.mid(noByte.size(), reply.size() - noByte.size() - 3);
        return head + QStringLiteral("The text to write holds \"%1\", which the code page the server reads "
                                     "has no byte for: it would have reached the server as \"?\". Remove "
                                     "it, or write it another way.")
                          .arg(character);
    }
    return QStringLiteral("The request was not sent to the server:\r\n\r\n") + reply;
}

// Whether a reply is the failure line whose text after the number is `text` (with its leading
// space): editions number the lines differently, the text is the same.
bool IsReplyOf(QString reply, const char* text) {
    // A frozen message's failed call keeps its reply line with one more line end after it.
    if (reply.endsWith(QLatin1String("\r\n\r\n"))) reply.chop(2);
    return reply.size() > 6 && reply.startsWith(u'-') &&
           reply.mid(6) == QLatin1String(text) + QStringLiteral("\r\n");
}

// A list the object model keeps no collection for, read with the library's own commands: the
// data lines of a list reply, each split into its fields without their quotes, or the failing
// reply as the Response an object of the library would keep.
class ListedLines {
public:
    void ResetResponse() { response_.clear(); }
    QString Response() const { return response_; }
    void Read(QString reply) {
        lines_.clear();
        if (reply.startsWith(u'-')) {
            response_ = reply;
            return;
        }
        cvcomm121::modCVComm::StripListFrame(reply);
        for (const QString& line : reply.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            QStringList fields = line.split(u'\t');
            for (QString& field : fields)
                field = cvcomm121::modCVComm::StripQuotes(field);
            lines_ << fields;
        }
    }
    const QList<QStringList>& Lines() const { return lines_; }

private:
    QString response_;
    QList<QStringList> lines_;
};

// Whether a listed name is `name` (key form or not), which the server compares without regard to
// letter case. A name with wildcards is listed for every name it matches: only its own line is it.
bool SameName(const QString& listed, const QString& name) {
    return listed.compare(cvcomm121::modCVComm::FromKeyForm(name), Qt::CaseInsensitive) == 0;
}

// A read that worked: what the server holds of the file `target` names is noted as what a later
// upload of it would write over (UnsentUploads::NoteHeld). `text` reads it from the library's
// objects; a read the administrator let pass with Ignore read nothing.
template <class Text>
ServerResult Noted(ServerResult result, int ignoredBefore, UnsentUploads::Upload target, Text text) {
    if (result != ServerResult::Done || UnexpectedReplies::ignored != ignoredBefore) return result;
    try {
        UnsentUploads::NoteHeld(target, text());
    } catch (const platform::com::ComError&) {
    } catch (const NotHeld&) {
    }
    return result;
}

qint32 ToLong(double size) {
    if (std::isnan(size)) return 0;
    const double rounded = std::nearbyint(size); // to the nearest, halves to even
    if (rounded >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    if (rounded <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
    return qint32(rounded);
}

} // namespace

// --- Names ---------------------------------------------------------------------------------------

// A POP3 connector's key is its local user, local domain, external server and external user,
// joined by ":"; it is named by its external account.
QString CVCommands::ConnectorNamed(const QString& key) {
    const QStringList parts = Shown(key).split(u':');
    if (parts.size() != 4) return QStringLiteral("The POP3 connector");
    return QStringLiteral("The POP3 connector ") + parts[3] + u'@' + parts[2];
}

QString CVCommands::VariableNamed(const QString& sDomain, const QString& sUserName, const QString& sVarName) {
    return QStringLiteral("The mailbox property ") + Shown(sVarName) + QStringLiteral(" of ") +
           AddressOf(sUserName, sDomain);
}

QString CVCommands::DomainNamed(const QString& key) {
    return QStringLiteral("The domain ") + Shown(key);
}

QString CVCommands::CustomDomainNamed(const QString& key) {
    if (key == QLatin1String("*")) return QStringLiteral("The custom domain of all unlisted domains");
    return QStringLiteral("The custom domain ") + Shown(key);
}

// --- Steps ---------------------------------------------------------------------------------------

void CVCommands::BeginStatus(const QString& sText) {
    ServerConnection::Current().ShowWork(sText);
    platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
    platform::msgloop::DoEvents();
}

void CVCommands::EndStatus() {
    ServerConnection::Current().ShowIdle();
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    platform::msgloop::DoEvents();
}

ServerResult CVCommands::CheckResponse(QString sResponse, Expected lExpected) const {
    if (IsBlank(sResponse)) sResponse = kOk;
    // A frozen message's failed fetch keeps its reply line with one more line end after it.
    if (sResponse.endsWith(QLatin1String("\r\n\r\n"))) sResponse.chop(2);
    if (sResponse == kOk) return ServerResult::Done;

    KnownReplies::Match known;
    if (KnownReplies::Find(edition_, sResponse, &known)) {
        switch (known.outcome) {
        case KnownReplies::Outcome::MissingFile:
            if (lExpected == Expected::OkOrMissingFile) return ServerResult::Done;
            [[fallthrough]];
        case KnownReplies::Outcome::Warning:
            // The reply's own words for an entry that is missing tell it gone.
            if (missing_)
                GoneWords::Tell(known.message);
            else
                Warn(known.message);
            return ServerResult::Failed;
        case KnownReplies::Outcome::ConnectionLost:
            // Told once, and not at all when the administrator ended the wait; the disconnect has
            // run when this returns.
            modGeneral::ConnectionEnded(known.message);
            return ServerResult::Lost;
        }
    }
    if (IsRefusedBeforeSending(sResponse)) {
        Warn(RefusedBeforeSendingWords(sResponse));
        return ServerResult::Failed;
    }
    return AskUnexpectedResponse(sResponse);
}

ServerResult CVCommands::AskUnexpectedResponse(const QString& sResponse) const {
    const Answer a = platform::ui::msgBox(
        QStringLiteral("The server returned an unknown or unexpected response:\r\n\r\n") + sResponse,
        Buttons::AbortRetryIgnore, Icon::Exclamation, QString(), 1);
    switch (a) {
    case Answer::Abort:
        ++UnexpectedReplies::aborted;
        return ServerResult::Failed;
    case Answer::Retry:
        return ServerResult::Retry;
    default:
        ++UnexpectedReplies::ignored;
        return ServerResult::Done;
    }
}

ServerResult CVCommands::Lost() {
    EndStatus();
    return ServerResult::Lost;
}

ServerResult CVCommands::Failed(const QString& text) {
    EndStatus();
    Warn(text);
    return ServerResult::Failed;
}

template <class Target, class Call>
ServerResult CVCommands::Run(const QString& status, Target target, Call call, Expected expected,
                             BatchStep step, const Missing& missing) {
    // A change whose answer never came is told, naming it, unless a save or a run records it.
    PartialSave::Lone change(std::exchange(change_, QString()));
    return change(Exchange(status, target, call, expected, step, missing));
}

template <class Target, class Call>
ServerResult CVCommands::Exchange(const QString& status, Target target, Call call, Expected expected,
                                  BatchStep step, const Missing& missing) {
    missing_ = MissingEntry();
    reply_.clear();
    // Nothing has gone out yet; the library sends nothing on a connection that is not up.
    PartialSave::NoteCallSent(false);
    // The shut-down has released the server object beneath a caller that goes on: nothing is
    // asked, and the caller stops as after a lost connection.
    if (!ServerConnection::Current().Server()) return ServerResult::Lost;
    // The connection the call is made on. The disconnect replaces the server object, also from
    // an event while the status shows or the call waits (Disconnect, or Cancel in the waiting
    // window): the call then returns at once, and the operation answers Lost without a word, the
    // disconnect having run.
    const auto server = ServerConnection::Current().Server();
    const auto disconnectedMeanwhile = [&] { return ServerConnection::Current().Server() != server; };
    // A wait ended by the administrator counts for the call that starts now.
    ServerConnection::Current().setWaitEndedByUser(false);
    if (step == BatchStep::Alone || step == BatchStep::First)
        BeginStatus(status);
    else
        ServerConnection::Current().ShowWork(status);
    if (disconnectedMeanwhile()) return Lost();
    QString reply;
    try {
        target()->ResetResponse();
        {
            const ServerWait wait(status);
            PartialSave::NoteCallSent(server->PortStatus() == PortConnected);
            call(*target());
        }
        if (step == BatchStep::Alone || step == BatchStep::Last) EndStatus();
        if (disconnectedMeanwhile()) return ServerResult::Lost;
        reply = target()->Response();
        // The library's own lines stand for the server where nothing came from it.
        if (!reply.startsWith(QLatin1String("-999"))) reply_ = reply.trimmed();
    } catch (const NotHeld& entry) {
        if (disconnectedMeanwhile()) return Lost();
        missing_.kind = MissingEntry::Kind::Entry;
        missing_.named = entry.what;
        EndStatus();
        GoneWords::Tell(NoLongerExists(entry.what));
        return ServerResult::Failed;
    } catch (const platform::com::ComError& e) {
        if (disconnectedMeanwhile()) return Lost();
        return Failed(e.description());
    } catch (const std::exception& e) {
        if (disconnectedMeanwhile()) return Lost();
        return Failed(QString::fromLocal8Bit(e.what()));
    }
    if (missing.reply && IsReplyOf(reply, missing.reply)) {
        missing_.kind = MissingEntry::Kind::Entry;
        if (missing.forget) missing.forget();
        if (missing.what) {
            missing_.named = missing.what();
            GoneWords::Tell(NoLongerExists(missing_.named));
            return ServerResult::Failed;
        }
    }
    if (!missing.domain.isEmpty()) {
        const bool accountMissing = !missing.account.isEmpty() && IsReplyOf(reply, kAccountMissing);
        if (accountMissing || IsReplyOf(reply, kDomainMissing)) {
            missing_.kind = accountMissing ? MissingEntry::Kind::Account : MissingEntry::Kind::Domain;
            missing_.domain = missing.domain;
            missing_.account = missing.account;
            missing_.named =
                accountMissing ? AccountNamed(missing.domain, missing.account) : DomainNamed(missing.domain);
            if (accountMissing)
                ForgetIn([&] { return D(missing.domain)->Users(); }, missing.account);
            else
                ForgetIn([] { return Server()->Domains(); }, missing.domain);
            GoneWords::Tell(NoLongerExists(missing_.named));
            return ServerResult::Failed;
        }
    }
    return CheckResponse(reply, expected);
}

CVCommands::Missing CVCommands::OnAccount(const QString& sDomain, const QString& sUserName, Missing entry) {
    entry.domain = sDomain;
    entry.account = sUserName;
    return entry;
}

// --- Operations, in slot order ------------------------------------------------------------------

ServerResult CVCommands::AliasAdd(const QString& sDomain, const QString& sUserName, const QString& sAlias) {
    Changes(QStringLiteral("the new alias ") + Shown(sAlias) + Of(sUserName, sDomain));
    return Run(
        QStringLiteral("Adding Alias..."), [&] { return U(sDomain, sUserName)->UserAliases(); },
        [&](IUserAliases& x) { x.Add(sAlias); }, Expected::Ok, BatchStep::Alone,
        OnAccount(sDomain, sUserName));
}

ServerResult CVCommands::AliasDelete(const QString& sDomain, const QString& sUserName, QString& sAlias) {
    const auto named = [&] { return QStringLiteral("The alias ") + Shown(sAlias); };
    Changes(QStringLiteral("the removal of the alias ") + Shown(sAlias) + Of(sUserName, sDomain));
    return Run(
        QStringLiteral("Deleting Alias..."), [&] { return U(sDomain, sUserName)->UserAliases(); },
        [&](IUserAliases& x) { RemoveHeld(x, sAlias, named); }, Expected::Ok, BatchStep::Alone,
        {" Alias not found", named,
         [&] { ForgetIn([&] { return U(sDomain, sUserName)->UserAliases(); }, sAlias); }});
}

ServerResult CVCommands::AliasList(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Getting Mailbox Aliases..."), [&] { return U(sDomain, sUserName)->UserAliases(); },
        [](IUserAliases& x) { x.RefreshList(); });
}

ServerResult CVCommands::AliasOwner(const QString& sDomain, const QString& sAlias, QString& sOwner) {
    sOwner.clear();
    const auto listed = std::make_shared<ListedLines>();
    return Run(
        QStringLiteral("Finding Alias..."), [&] { return listed; },
        [&](ListedLines& x) {
            x.Read(Server()->Commands()->AliasList(sDomain, sAlias, QStringLiteral("*")));
            // Fields: the alias's domain, the alias, the mailbox it delivers to: by its name in that
            // domain, or by its whole address.
            for (const QStringList& line : x.Lines()) {
                if (line.size() < 3 || !SameName(line[1], sAlias)) continue;
                sOwner = line[2].contains(u'@') ? line[2] : line[2] + u'@' + line[0];
                return;
            }
        });
}

ServerResult CVCommands::cmdAliasAdd(const QString& sDomain, const QString& sUserName,
                                     const QString& sMailProc) {
    UnsentUploads::Sending upload(
        {UnsentUploads::Upload::Kind::CustomMailbox, sUserName, sDomain, sMailProc});
    return upload(Run(
        QStringLiteral("Adding Custom Mailbox..."), [&] { return D(sDomain)->CmdAliases(); },
        [&](ICmdAliases& x) { x.Add(sUserName, sMailProc); }));
}

ServerResult CVCommands::CmdAliasDelete(const QString& sDomain, const QString& sUserName) {
    UnsentUploads::Sending removal({UnsentUploads::Upload::Kind::CustomMailbox, sUserName, sDomain, {}},
                                   true);
    Changes(QStringLiteral("the removal of ") + removal.Shown());
    return removal(Run(
        QStringLiteral("Deleting Custom Mailbox..."), [&] { return D(sDomain)->CmdAliases(); },
        [&](ICmdAliases& x) {
            QString name = sUserName;
            x.Remove(name);
        }));
}

ServerResult CVCommands::CmdAliasGet(const QString& sDomain, const QString& sUserName) {
    const int ignored = UnexpectedReplies::ignored;
    return Noted(Run(
                     QStringLiteral("Retrieving Custom Mailbox Actions..."),
                     [&] { return CustomMailbox(sDomain, sUserName); }, [](ICmdAlias& x) { x.GetMailProc(); },
                     Expected::Ok, BatchStep::Alone,
                     // The custom mailbox is its file: a file the server cannot open was removed meanwhile.
                     {" Unable to open file", [&] { return CustomMailboxNamed(sDomain, sUserName); },
                      [&] { ForgetIn([&] { return D(sDomain)->CmdAliases(); }, sUserName); }}),
                 ignored, {UnsentUploads::Upload::Kind::CustomMailbox, sUserName, sDomain, {}},
                 [&] { return std::optional<QString>(CustomMailbox(sDomain, sUserName)->MailProc()); });
}

ServerResult CVCommands::CmdAliasList(const QString& sDomain) {
    return Run(
        QStringLiteral("Retrieving Custom Mailbox List..."), [&] { return D(sDomain)->CmdAliases(); },
        [](ICmdAliases& x) { x.RefreshList(); });
}

ServerResult CVCommands::CmdAliasSave(const QString& sDomain, const QString& sUserName) {
    UnsentUploads::Sending upload({UnsentUploads::Upload::Kind::CustomMailbox, sUserName, sDomain, {}});
    return upload(Run(
        QStringLiteral("Saving Custom Mailbox Actions..."), [&] { return CustomMailbox(sDomain, sUserName); },
        [&](ICmdAlias& x) {
            upload.text() = x.MailProc();
            x.SaveMailProc();
        }));
}

ServerResult CVCommands::CustDomAdd(const QString& sCustomDomain, const QString& sMProc) {
    UnsentUploads::Sending upload({UnsentUploads::Upload::Kind::CustomDomain, sCustomDomain, {}, sMProc});
    return upload(Run(
        QStringLiteral("Adding Custom Domain..."), [] { return Server()->CustomDomains(); },
        [&](ICustDomains& x) { x.Add(sCustomDomain, sMProc); }));
}

ServerResult CVCommands::CustDomDelete(const QString& sCustomDomain) {
    UnsentUploads::Sending removal({UnsentUploads::Upload::Kind::CustomDomain, sCustomDomain, {}, {}}, true);
    Changes(QStringLiteral("the removal of ") + removal.Shown());
    return removal(Run(
        QStringLiteral("Deleting Custom Domain..."), [] { return Server()->CustomDomains(); },
        [&](ICustDomains& x) {
            QString name = sCustomDomain;
            x.Remove(name);
        }));
}

ServerResult CVCommands::CustDomGet(const QString& sCustomDomain) {
    const int ignored = UnexpectedReplies::ignored;
    const auto custom = [&] {
        return Held(*Server()->CustomDomains(), sCustomDomain,
                    [&] { return CustomDomainNamed(sCustomDomain); });
    };
    return Noted(Run(QStringLiteral("Retrieving Custom Domain Actions..."), custom,
                     [](ICustDomain& x) { x.GetMailProc(); }, Expected::Ok, BatchStep::Alone,
                     // The console reads only custom domains it listed: one the server does not have was
                     // removed meanwhile.
                     {" Not a custom domain", [&] { return CustomDomainNamed(sCustomDomain); },
                      [&] { ForgetIn([] { return Server()->CustomDomains(); }, sCustomDomain); }}),
                 ignored, {UnsentUploads::Upload::Kind::CustomDomain, sCustomDomain, {}, {}},
                 [&] { return std::optional<QString>(custom()->MailProc()); });
}

ServerResult CVCommands::CustDomList() {
    return Run(
        QStringLiteral("Retrieving Custom Domain List..."), [] { return Server()->CustomDomains(); },
        [](ICustDomains& x) { x.RefreshList(); });
}

ServerResult CVCommands::CustDomSave(const QString& sCustomDomain) {
    UnsentUploads::Sending upload({UnsentUploads::Upload::Kind::CustomDomain, sCustomDomain, {}, {}});
    return upload(Run(
        QStringLiteral("Saving Custom Domain Actions..."),
        [&] {
            return Held(*Server()->CustomDomains(), sCustomDomain,
                        [&] { return CustomDomainNamed(sCustomDomain); });
        },
        [&](ICustDomain& x) {
            upload.text() = x.MailProc();
            x.SaveMailProc();
        }));
}

ServerResult CVCommands::DirectoryExists(const QString& sPath, bool& bExists) {
    return Run(
        QStringLiteral("Finding Remote Directory..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { bExists = x.DirectoryExists(sPath); });
}

ServerResult CVCommands::ExternalAliasList(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Finding External Alias..."), [&] { return U(sDomain, sUserName); },
        [](IUser& x) { x.GetExternalAlias(); });
}

ServerResult CVCommands::ExternalAliasUpdate(const QString& sDomain, const QString& sUserName,
                                             const QString& sAddress) {
    Changes((sAddress.isEmpty() ? QStringLiteral("the removal of the external alias")
                                : QStringLiteral("the external alias ") + sAddress) +
            Of(sUserName, sDomain));
    return Run(
        QStringLiteral("Updating External Alias..."), [&] { return U(sDomain, sUserName); },
        [&](IUser& x) { x.SetExternalAlias(sAddress); });
}

ServerResult CVCommands::DomainAdd(const QString& sDomain) {
    Changes(QStringLiteral("the new domain ") + Shown(sDomain));
    return Run(
        QStringLiteral("Adding Domain..."), [] { return Server()->Domains(); },
        [&](IDomains& x) {
            QString name = sDomain;
            x.Add(name);
        });
}

ServerResult CVCommands::DomainAliasAdd(const QString& sDomain, QString& sAlias) {
    Changes(QStringLiteral("the new domain alias ") + Shown(sAlias) + QStringLiteral(" of ") +
            Shown(sDomain));
    return Run(
        QStringLiteral("Adding Domain Alias..."), [&] { return D(sDomain)->DomainAliases(); },
        [&](IDomainAliases& x) { x.Add(sAlias); }, Expected::Ok, BatchStep::Alone, OnDomain(sDomain));
}

ServerResult CVCommands::DomainAliasDelete(const QString& sDomain, QString& sAlias) {
    const auto named = [&] { return QStringLiteral("The domain alias ") + Shown(sAlias); };
    Changes(QStringLiteral("the removal of the domain alias ") + Shown(sAlias) + QStringLiteral(" of ") +
            Shown(sDomain));
    return Run(
        QStringLiteral("Removing Domain Alias..."), [&] { return D(sDomain)->DomainAliases(); },
        [&](IDomainAliases& x) { RemoveHeld(x, sAlias, named); }, Expected::Ok, BatchStep::Alone,
        {" Domain alias not found", named,
         [&] { ForgetIn([&] { return D(sDomain)->DomainAliases(); }, sAlias); }});
}

ServerResult CVCommands::DomainAliasList(const QString& sDomain) {
    return Run(
        QStringLiteral("Retrieving Domain Alias List..."), [&] { return D(sDomain)->DomainAliases(); },
        [](IDomainAliases& x) { x.RefreshList(); });
}

ServerResult CVCommands::DomainAliasOwner(const QString& sAlias, QString& sDomain) {
    sDomain.clear();
    const auto listed = std::make_shared<ListedLines>();
    return Run(
        QStringLiteral("Finding Domain Alias..."), [&] { return listed; },
        [&](ListedLines& x) {
            // Fields: the domain, then its alias.
            x.Read(Server()->Commands()->AliasDomainList(QStringLiteral("*"), sAlias));
            for (const QStringList& line : x.Lines()) {
                if (line.size() < 2 || !SameName(line[1], sAlias)) continue;
                sDomain = line[0];
                return;
            }
        });
}

ServerResult CVCommands::DomainDelete(QString& sDomain) {
    const QString named = DomainNamed(sDomain);
    Changes(QStringLiteral("the removal of ") + Uncapitalized(named));
    return Run(
        QStringLiteral("Removing Domain..."), [] { return Server()->Domains(); },
        [&](IDomains& x) { x.Remove(sDomain); }, Expected::Ok, BatchStep::Alone,
        // How the server refuses the removal of a domain it does not have.
        {" POP3 domain not handled", [&] { return named; }});
}

ServerResult CVCommands::DomainList() {
    return Run(
        QStringLiteral("Retrieving Domain List..."), [] { return Server()->Domains(); },
        [](IDomains& x) { x.RefreshList(); });
}

ServerResult CVCommands::FileDelete(const QString& sFilename, const QString& sPath) {
    UnsentUploads::Sending removal({UnsentUploads::Upload::Kind::File, sFilename, sPath, {}}, true);
    Changes(QStringLiteral("the removal of ") + removal.Shown());
    return removal(Run(
        QStringLiteral("Deleting Remote File ") + sFilename + QStringLiteral("..."),
        [] { return Server()->FileServices(); }, [&](IFileServices& x) { x.FileDelete(sFilename, sPath); }));
}

ServerResult CVCommands::FileExists(const QString& sFilename, const QString& sPath, bool& bExists) {
    const int ignored = UnexpectedReplies::ignored;
    const ServerResult result = Run(
        QStringLiteral("Finding Remote File..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { bExists = x.FileExists(sFilename, sPath); });
    if (bExists) return result;
    // No such file: what an upload of it would write over is nothing.
    return Noted(result, ignored, {UnsentUploads::Upload::Kind::File, sFilename, sPath, {}},
                 [] { return std::optional<QString>(); });
}

ServerResult CVCommands::FileList(const QString& sFilename, const QString& sPath,
                                  QList<DirectoryList>& uResults, bool IgnoreNoDirectory) {
    return Run(
        QStringLiteral("Searching for Files..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { x.FileList(sFilename, sPath, uResults, IgnoreNoDirectory); });
}

ServerResult CVCommands::FileRead(const QString& sFilename, const QString& sPath, QString& sFileData) {
    const int ignored = UnexpectedReplies::ignored;
    return Noted(Run(
                     QStringLiteral("Retrieving Remote File..."), [] { return Server()->FileServices(); },
                     [&](IFileServices& x) { sFileData = x.FileRead(sFilename, sPath); }),
                 ignored, {UnsentUploads::Upload::Kind::File, sFilename, sPath, {}},
                 [&] { return std::optional<QString>(sFileData); });
}

ServerResult CVCommands::FileSize(const QString& sFilename, const QString& sPath, qint32& lFileSize) {
    return Run(
        QStringLiteral("Finding Remote File Size..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { lFileSize = ToLong(x.FileSize(sFilename, sPath)); });
}

ServerResult CVCommands::FileWrite(const QString& sFilename, const QString& sPath, const QString& sFileData) {
    const UnsentUploads::Upload file{UnsentUploads::Upload::Kind::File, sFilename, sPath, sFileData};
    UnsentUploads::Sending upload(file);
    // The server cannot create a file in the folder of a domain or account that is gone. Where the
    // caller tells what is gone itself (the offer of the kept list, which looks at once whether the
    // folder's owner is still there), that answer is told as its owner gone, not as an odd reply.
    Missing missing;
    const UnsentUploads::Owner owner = UnsentUploads::OwnerOf(file);
    if (GoneWords::Held() && !owner.domain.isEmpty())
        missing = {" Unable to create file", [&] {
                       return owner.account.isEmpty() ? DomainNamed(owner.domain)
                                                      : AccountNamed(owner.domain, owner.account);
                   }};
    return upload(Run(
        QStringLiteral("Saving Remote File..."), [] { return Server()->FileServices(); },
        [&](IFileServices& x) { x.FileWrite(sFilename, sPath, sFileData); }, Expected::Ok, BatchStep::Alone,
        missing));
}

ServerResult CVCommands::FrozDelete(const QString& sMessage, BatchStep eStatus) {
    // A batch keeps its status text from the first deletion to the last, so the console stays
    // busy in between; only a single deletion and the last step put the idle text back.
    Changes(QStringLiteral("the deletion of ") + Uncapitalized(FrozenMessageNamed(sMessage)));
    return Run(
        QStringLiteral("Removing ") + sMessage + QStringLiteral("..."), [] { return Server()->FrozList(); },
        [&](IFrozList& x) {
            QString key = sMessage;
            FrozenMessage(x, key);
            x.Remove(key);
        },
        Expected::Ok, eStatus);
}

ServerResult CVCommands::FrozGetList() {
    return Run(
        QStringLiteral("Gathering undeliverable messages..."), [] { return Server()->FrozList(); },
        [](IFrozList& x) { x.RefreshList(); });
}

ServerResult CVCommands::FrozGetMessage(const QString& sMessage) {
    return Run(
        QStringLiteral("Retrieving undeliverable message..."),
        [&] { return FrozenMessage(*Server()->FrozList(), sMessage); }, [](IMessage& x) { x.GetMessage(); },
        Expected::Ok, BatchStep::Alone,
        {kFrozenFileMissing, [&] { return FrozenMessageNamed(sMessage); }, ForgetFrozen(sMessage)});
}

ServerResult CVCommands::FrozGetLog(const QString& sMessage) {
    return Run(
        QStringLiteral("Retrieving message log file..."),
        [&] { return FrozenMessage(*Server()->FrozList(), sMessage); }, [](IMessage& x) { x.GetLog(); },
        Expected::Ok, BatchStep::Alone,
        {kFrozenFileMissing, [&] { return FrozenMessageNamed(sMessage); }, ForgetFrozen(sMessage)});
}

ServerResult CVCommands::FrozReschedule(const QString& sMessage) {
    Changes(QStringLiteral("the rescheduling of ") + Uncapitalized(FrozenMessageNamed(sMessage)));
    return Run(
        QStringLiteral("Rescheduling message..."), [] { return Server()->FrozList(); },
        [&](IFrozList& x) {
            QString key = sMessage;
            FrozenMessage(x, key);
            x.Reschedule(key);
        },
        Expected::Ok, BatchStep::Alone,
        // The server moves the message's file back into the queue: one it cannot move is gone.
        {" Unable to move file", [&] { return FrozenMessageNamed(sMessage); }, ForgetFrozen(sMessage)});
}

ServerResult CVCommands::MLUserAdd(const QString& sDomain, const QString& sUserName, QString& sMLUser,
                                   QString& sPermission) {
    Changes(QStringLiteral("the member ") + Shown(sMLUser) + QStringLiteral(" of the mailing list ") +
            AddressOf(sUserName, sDomain));
    return Run(
        QStringLiteral("Adding mailing list memeber..."),
        [&] { return MailingList(sDomain, sUserName)->MlUsers(); },
        [&](IMlUsers& x) { x.Add(sMLUser, sPermission); }, Expected::Ok, BatchStep::Alone,
        OnAccount(sDomain, sUserName));
}

ServerResult CVCommands::MLUserDelete(const QString& sDomain, const QString& sUserName, QString& sMLUser) {
    Changes(QStringLiteral("the removal of the member ") + Shown(sMLUser) +
            QStringLiteral(" from the mailing list ") + AddressOf(sUserName, sDomain));
    return Run(
        QStringLiteral("Removing mailing list member..."),
        [&] { return MailingList(sDomain, sUserName)->MlUsers(); },
        [&](IMlUsers& x) {
            RemoveHeld(x, sMLUser,
                       [&] { return QStringLiteral("The mailing list member ") + Shown(sMLUser); });
        },
        Expected::Ok, BatchStep::Alone,
        OnAccount(sDomain, sUserName,
                  {kMemberMissing, {}, [&] {
                       ForgetIn([&] { return MailingList(sDomain, sUserName)->MlUsers(); }, sMLUser);
                   }}));
}

ServerResult CVCommands::MLUserList(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Getting Mailing List Members..."),
        [&] { return MailingList(sDomain, sUserName)->MlUsers(); }, [](IMlUsers& x) { x.RefreshList(); },
        Expected::Ok, BatchStep::Alone, OnAccount(sDomain, sUserName));
}

ServerResult CVCommands::MProcGet(const QString& sDomain, const QString& sUserName, bool bNoError) {
    const int ignored = UnexpectedReplies::ignored;
    return Noted(Run(
                     QStringLiteral("Retrieving Custom Actions..."), [&] { return U(sDomain, sUserName); },
                     [](IUser& x) { x.GetMailProc(); }, bNoError ? Expected::OkOrMissingFile : Expected::Ok,
                     BatchStep::Alone, OnAccount(sDomain, sUserName)),
                 ignored, {UnsentUploads::Upload::Kind::MailProc, sUserName, sDomain, {}},
                 [&] { return std::optional<QString>(U(sDomain, sUserName)->MailProc()); });
}

ServerResult CVCommands::MProcSave(const QString& sDomain, const QString& sUserName, const QString& sMProc) {
    UnsentUploads::Sending upload({UnsentUploads::Upload::Kind::MailProc, sUserName, sDomain, sMProc});
    return upload(Run(
        QStringLiteral("Saving Custom Actions..."), [&] { return U(sDomain, sUserName); },
        [&](IUser& x) {
            x.MailProc(sMProc);
            x.SaveMailProc();
        },
        Expected::Ok, BatchStep::Alone, OnAccount(sDomain, sUserName)));
}

ServerResult CVCommands::PopConnAdd(const QString& sLocDomain, const QString& sLocUser,
                                    const QString& sExtServer, const QString& sExtUser,
                                    const QString& sExtPassword, const QString& sAuthType) {
    Changes(QStringLiteral("the new POP3 connector ") + sExtUser + u'@' + sExtServer);
    return Run(
        QStringLiteral("Adding POP3 Connector..."), [] { return Server()->POP3Connectors(); },
        [&](IPopConnectors& x) {
            x.Add(sLocDomain, sLocUser, sExtServer, sExtUser, sExtPassword, sAuthType);
        });
}

ServerResult CVCommands::PopConnDelete(const QString& sPopConnKey) {
    Changes(QStringLiteral("the removal of ") + Uncapitalized(ConnectorNamed(sPopConnKey)));
    return Run(
        QStringLiteral("Removing POP3 Connector..."), [] { return Server()->POP3Connectors(); },
        [&](IPopConnectors& x) {
            QString key = modGeneral::FromListKey(sPopConnKey);
            RemoveHeld(x, key, [&] { return ConnectorNamed(sPopConnKey); });
        },
        Expected::Ok, BatchStep::Alone,
        {kLinkMissing, {}, [&] { ForgetIn([] { return Server()->POP3Connectors(); }, sPopConnKey); }});
}

ServerResult CVCommands::PopConnEnable(const QString& sPopConnKey, bool bEnabled) {
    Changes(Switching(bEnabled) + Uncapitalized(ConnectorNamed(sPopConnKey)));
    return Run(
        bEnabled ? QStringLiteral("Enabling POP3 Connector...")
                 : QStringLiteral("Disabling POP3 Connector..."),
        [&] {
            return Held(*Server()->POP3Connectors(), sPopConnKey,
                        [&] { return ConnectorNamed(sPopConnKey); });
        },
        [&](IPopLnk& x) {
            x.Enabled(bEnabled);
            x.SaveEnabled();
        },
        Expected::Ok, BatchStep::Alone,
        {kLinkMissing, {}, [&] { ForgetIn([] { return Server()->POP3Connectors(); }, sPopConnKey); }});
}

ServerResult CVCommands::PopConnList() {
    return Run(
        QStringLiteral("Retrieving POP3 Connectors list..."), [] { return Server()->POP3Connectors(); },
        [](IPopConnectors& x) { x.RefreshList(); });
}

ServerResult CVCommands::PopLinkAdd(const QString& sDomain, const QString& sUserName, QString& sRemoteDomain,
                                    QString& sRemoteUserName, const QString& sRemotePassword,
                                    const QString& sAuthType) {
    Changes(QStringLiteral("the new POP3 link ") + sRemoteUserName + u'@' + sRemoteDomain +
            Of(sUserName, sDomain));
    return Run(
        QStringLiteral("Adding External POP3 Link..."), [&] { return U(sDomain, sUserName)->POP3Links(); },
        [&](IPopLnks& x) { x.Add(sRemoteUserName, sRemoteDomain, sRemotePassword, sAuthType); });
}

ServerResult CVCommands::PopLinkDelete(const QString& sDomain, const QString& sUserName,
                                       QString& sPopLinkKey) {
    Changes(QStringLiteral("the removal of ") + Uncapitalized(PopLinkNamed(sPopLinkKey)) +
            Of(sUserName, sDomain));
    return Run(
        QStringLiteral("Removing External POP3 Link..."), [&] { return U(sDomain, sUserName)->POP3Links(); },
        [&](IPopLnks& x) { RemoveHeld(x, sPopLinkKey, [&] { return PopLinkNamed(sPopLinkKey); }); },
        Expected::Ok, BatchStep::Alone,
        {kLinkMissing, {}, [&] {
             ForgetIn([&] { return U(sDomain, sUserName)->POP3Links(); }, sPopLinkKey);
         }});
}

ServerResult CVCommands::PopLinkEnable(const QString& sDomain, const QString& sUserName, const QString& sKey,
                                       bool bEnabled) {
    Changes(Switching(bEnabled) + Uncapitalized(PopLinkNamed(sKey)) + Of(sUserName, sDomain));
    return Run(
        bEnabled ? QStringLiteral("Enabling POP3 Link...") : QStringLiteral("Disabling POP3 Link..."),
        [&] { return Held(*U(sDomain, sUserName)->POP3Links(), sKey, [&] { return PopLinkNamed(sKey); }); },
        [&](IPopLnk& x) {
            x.Enabled(bEnabled);
            x.SaveEnabled();
        },
        Expected::Ok, BatchStep::Alone,
        {kLinkMissing, {}, [&] { ForgetIn([&] { return U(sDomain, sUserName)->POP3Links(); }, sKey); }});
}

ServerResult CVCommands::PopLinkList(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Retrieving External POP3 Links list..."),
        [&] { return U(sDomain, sUserName)->POP3Links(); }, [](IPopLnks& x) { x.RefreshList(); });
}

void CVCommands::RestoreStatus() {
    EndStatus();
}

ServerResult CVCommands::UserAdd(const QString& sDomain, QString& sUserName, const QString& sPassword,
                                 CVUserType eUserType) {
    Changes((eUserType == cvUserMailingList ? QStringLiteral("the new mailing list ")
                                            : QStringLiteral("the new mailbox ")) +
            AddressOf(sUserName, sDomain));
    return Run(
        QStringLiteral("Adding Mailbox..."), [&] { return D(sDomain)->Users(); },
        [&](IUsers& x) { x.Add(sUserName, sPassword, eUserType); });
}

ServerResult CVCommands::UserDelete(const QString& sDomain, QString& sUserName) {
    // Named before the removal, while the console still holds the account and knows its kind.
    const QString named = AccountNamed(sDomain, sUserName);
    Changes(QStringLiteral("the removal of ") + Uncapitalized(named));
    return Run(
        QStringLiteral("Deleting Mailbox..."), [&] { return D(sDomain)->Users(); },
        [&](IUsers& x) {
            RemoveHeld(x, sUserName, [&] {
                return QStringLiteral("The mailbox or mailing list ") + AddressOf(sUserName, sDomain);
            });
        },
        Expected::Ok, BatchStep::Alone,
        {" User not found", [&] { return named; },
         [&] { ForgetIn([&] { return D(sDomain)->Users(); }, sUserName); }});
}

ServerResult CVCommands::UserList(const QString& sDomain) {
    return Run(
        QStringLiteral("Retrieving Mailbox List..."), [&] { return D(sDomain)->Users(); },
        [](IUsers& x) { x.RefreshList(); });
}

ServerResult CVCommands::UserPassword(const QString& sDomain, const QString& sUserName) {
    Changes(QStringLiteral("the new password") + Of(sUserName, sDomain));
    return Run(
        QStringLiteral("Updating Password..."), [&] { return U(sDomain, sUserName); },
        [](IUser& x) { x.SavePassword(); }, Expected::Ok, BatchStep::Alone, OnAccount(sDomain, sUserName));
}

ServerResult CVCommands::UserSearch(const QString& sDomain, const QString& sUserName,
                                    SearchResults& uResults) {
    return Run(
        QStringLiteral("Searching for Mailboxes..."), [] { return Server()->UserSearch(); },
        [&](IUserSearch& x) {
            QString user = sUserName, domain = sDomain;
            x.Search(user, domain, uResults);
        });
}

ServerResult CVCommands::UserStats(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Retrieving Mailbox Statistics..."), [&] { return U(sDomain, sUserName)->Stats(); },
        [](IUserStats& x) { x.RefreshList(); }, Expected::Ok, BatchStep::Alone,
        OnAccount(sDomain, sUserName));
}

ServerResult CVCommands::UserVarsAdd(const QString& sDomain, const QString& sUserName, QString& sVarName,
                                     const QString& sVarValue) {
    Changes(QStringLiteral("the new mailbox property ") + Shown(sVarName) + Of(sUserName, sDomain));
    return Run(
        QStringLiteral("Adding Mailbox Variable..."), [&] { return U(sDomain, sUserName)->UserVars(); },
        [&](IUserVars& x) { x.Add(sVarName, sVarValue); }, Expected::Ok, BatchStep::Alone,
        OnAccount(sDomain, sUserName));
}

ServerResult CVCommands::UserVarsDelete(const QString& sDomain, const QString& sUserName, QString& sVarName) {
    Changes(QStringLiteral("the removal of the mailbox property ") + Shown(sVarName) +
            Of(sUserName, sDomain));
    return Run(
        QStringLiteral("Removing Mailbox Variable..."), [&] { return U(sDomain, sUserName)->UserVars(); },
        [&](IUserVars& x) {
            RemoveHeld(x, sVarName, [&] { return VariableNamed(sDomain, sUserName, sVarName); });
        },
        Expected::Ok, BatchStep::Alone, OnAccount(sDomain, sUserName));
}

ServerResult CVCommands::UserVarsRefresh(const QString& sDomain, const QString& sUserName) {
    return Run(
        QStringLiteral("Gathering Mailbox Variables..."), [&] { return U(sDomain, sUserName)->UserVars(); },
        [](IUserVars& x) { x.RefreshList(); }, Expected::Ok, BatchStep::Alone, OnAccount(sDomain, sUserName));
}

ServerResult CVCommands::UserVarsSet(const QString& sDomain, const QString& sUserName,
                                     const QString& sVarName, const QString& sVarValue) {
    Changes((sVarValue == QLatin1String(".|rm") ? QStringLiteral("the removal of the mailbox property ")
                                                : QStringLiteral("the mailbox property ")) +
            Shown(sVarName) + Of(sUserName, sDomain));
    return Run(
        QStringLiteral("Setting Mailbox Variable..."),
        [&] {
            return Held(*U(sDomain, sUserName)->UserVars(), sVarName,
                        [&] { return VariableNamed(sDomain, sUserName, sVarName); });
        },
        [&](IUserVar& x) {
            x.VarValue(sVarValue);
            x.Save();
        },
        Expected::Ok, BatchStep::Alone, OnAccount(sDomain, sUserName));
}
