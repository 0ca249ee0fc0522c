#include "ZARivovi.h"

#include "CComm.h"
#include "CSocket.h"
#include "CTimer.h"
#include "Commands.h"
#include "CustDomains.h"
#include "Domains.h"
#include "FileServices.h"
#include "FrozList.h"
#include "ObjectModel.h"
#include "PopConnectors.h"
#include "UserSearch.h"
#include "platform/com/ComError.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/numbers/LeadingNumber.h"

#include <cmath>
#include <limits>

namespace cvcomm121 {

namespace {

constexpr char kBadLogin[] = "-00110 Bad controller login\r\n";
constexpr char kNoConnection[] = "-99999 NO CONNECTION\r\n";

// Each part of a version: blanks and tabs skipped, then an optional sign, digits, a decimal point
// with digits and an exponent; 0 when the part does not begin with a number, and a part too large
// for a double reads as an infinity, so the version reads as the end of its range.
constexpr LeadingNumberRule kVersionPart{.outOfRange = LeadingNumberRule::OutOfRange::Clamped};

} // namespace

ZARivovi::ZARivovi(CommandsFactory factory) : factory_(std::move(factory)) {
    if (!factory_) factory_ = [] { return std::make_shared<cvcomm121::Commands>(); };
    CreateChildren();
}

ZARivovi::~ZARivovi() {
    ReleaseChildren();
}

void ZARivovi::CreateChildren() {
    commands_ = factory_();
    customDomains_ = std::make_shared<cvcomm121::CustDomains>();
    domains_ = std::make_shared<cvcomm121::Domains>();
    fileServices_ = std::make_shared<cvcomm121::FileServices>();
    frozList_ = std::make_shared<cvcomm121::FrozList>();
    pop3Connectors_ = std::make_shared<PopConnectors>();
    userSearch_ = std::make_shared<cvcomm121::UserSearch>();

    customDomains_->SetCommands(commands_);
    domains_->SetCommands(commands_);
    fileServices_->SetCommands(commands_);
    frozList_->SetCommands(commands_);
    pop3Connectors_->SetCommands(commands_);
    userSearch_->SetCommands(commands_);
}

void ZARivovi::ReleaseChildren() {
    commands_.reset();
    customDomains_.reset();
    domains_.reset();
    fileServices_.reset();
    frozList_.reset();
    pop3Connectors_.reset();
    userSearch_.reset();
}

void ZARivovi::ResetServer() {
    ReleaseChildren();
    CreateChildren();
    address_.clear();
    userName_.clear();
    password_.clear();
    serverVersion_.clear();
    port_ = 6017;
    useMD5_ = true;
    keepAlive_ = true;
}

std::shared_ptr<ICustDomains> ZARivovi::CustomDomains() const {
    return customDomains_;
}

std::shared_ptr<IDomains> ZARivovi::Domains() const {
    return domains_;
}

std::shared_ptr<IFileServices> ZARivovi::FileServices() const {
    return fileServices_;
}

std::shared_ptr<IFrozList> ZARivovi::FrozList() const {
    return frozList_;
}

std::shared_ptr<IUserSearch> ZARivovi::UserSearch() const {
    return userSearch_;
}

std::shared_ptr<IPopConnectors> ZARivovi::POP3Connectors() const {
    return pop3Connectors_;
}

qint32 ZARivovi::PortStatus() const {
    return commands_->PortStatus();
}

void ZARivovi::CancelConnect() {
    commands_->CancelProcess();
}

void ZARivovi::CloseConnection(const std::shared_ptr<ICommands>& commands) {
    auto own = std::dynamic_pointer_cast<cvcomm121::Commands>(commands);
    if (!own) return;
    CComm& comm = own->Comm();
    comm.Timer().Enabled(false);
    comm.TimerConnect().Enabled(false);
    comm.Winsock().CloseSocket();
}

void ZARivovi::Connect() {
    // An event during the wait may let go of this object or reset it; both keep what this call
    // still needs.
    const auto self = weak_from_this().lock();
    const auto cmd = commands_;

    // A connect started while another call waits, or on a session that is up, is refused with
    // nothing else changed: the waiting call and the session go on as they were.
    if (const auto own = std::dynamic_pointer_cast<cvcomm121::Commands>(cmd)) {
        if (own->Comm().Busy()) {
            response_ = QLatin1String(reply::CommandInProgress);
            return;
        }
        if (own->PortStatus() == SocketState::Connected) {
            response_ = QLatin1String(reply::AlreadyConnected);
            return;
        }
    }

    // A nested call refused during the wait writes its refusal here; a connect that succeeds
    // leaves Response as it found it.
    const QString responseAtStart = response_;

    const QString greeting = cmd->Connect(address_, port_, keepAlive_);
    // A greeting is one line with its CR LF; a text without it cannot be read, even when it
    // begins with "-". (The exchange itself gives up on a greeting that runs past its limit.)
    const bool wholeLine = greeting.endsWith(QLatin1String("\r\n"));
    if (wholeLine && greeting.startsWith(u'-')) {
        ResetServer();
        response_ = greeting;
        return;
    }

    // "+00000 <stamp> name version ...", split at every single space.
    const QStringList tokens = greeting.split(u' ');
    if (!wholeLine || !greeting.startsWith(u'+') || tokens.size() < 4 || tokens[1].size() < 2) {
        // The greeting cannot be read. The error is raised as it stands, but not over an open
        // connection that a caller would take for a good one.
        CloseConnection(cmd);
        platform::com::RaiseRuntimeError(tokens.size() < 4 ? platform::com::err::SubscriptOutOfRange
                                                           : platform::com::err::InvalidCall,
                                         QStringLiteral("ZARivovi.Connect"));
    }
    timeStamp_ = tokens[1].mid(1, tokens[1].size() - 2);
    QString version = tokens[3];
    while (version.endsWith(u'\r') || version.endsWith(u'\n'))
        version.chop(1);
    serverVersion_ = version;

    // The challenge is the greeting's second token in angle brackets; without one there is
    // nothing to answer, and the clear password is not handed to a server that offered none.
    const QString& stampToken = tokens[1];
    const bool usableStamp =
        !timeStamp_.isEmpty() && stampToken.startsWith(u'<') && stampToken.endsWith(u'>');
    QString login;
    if (useMD5_ && !usableStamp) {
        login = QLatin1String(kBadLogin);
    } else {
        login = cmd->Login(userName_, password_, useMD5_ ? timeStamp_ : QString());
        if (objectmodel::WriteAccepted(login)) {
            response_ = responseAtStart;
            return;
        }
        if (login == QLatin1String(kNoConnection)) login = QLatin1String(kBadLogin);
    }
    response_ = objectmodel::TrimSpaces(login);
    ResetServer();
}

void ZARivovi::Disconnect() {
    const auto self = weak_from_this().lock();
    try {
        const auto cmd = commands_;
        // A command whose reply has come in whole (its caller beneath has not taken it yet) leaves
        // a connection that answers: the QUIT follows it. One still unanswered, or one that ended
        // without its reply, leaves nothing to say goodbye on.
        const auto own = std::dynamic_pointer_cast<cvcomm121::Commands>(cmd);
        const bool answered = own && own->Comm().WaitingReplyAnswered();
        if (cmd->IsExecuting() && !answered) {
            cmd->CancelProcess();
            platform::msgloop::DoEvents();
            ResetServer();
            return;
        }
        if (objectmodel::WriteAccepted(cmd->Quit())) ResetServer();
    } catch (const platform::com::ComError& e) {
        response_ = QString::number(e.number()) + u' ' + e.description();
    } catch (const std::exception& e) {
        response_ =
            QString::number(platform::com::err::InvalidCall) + u' ' + QString::fromLocal8Bit(e.what());
    }
}

qint32 ZARivovi::VersionNumber(const QString& version) {
    const qsizetype dot = version.indexOf(u'.');
    const QStringView text(version);
    const double major = LeadingValue(dot < 0 ? text : text.first(dot), kVersionPart);
    const double minor = dot < 0 ? 0.0 : LeadingValue(text.sliced(dot + 1), kVersionPart);
    const double value = std::nearbyint(major * 100.0 + minor);
    // A version beyond the range of the result reads as the nearest end of it.
    if (!(value < double(std::numeric_limits<qint32>::max()))) return std::numeric_limits<qint32>::max();
    if (!(value > double(std::numeric_limits<qint32>::min()))) return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

} // namespace cvcomm121
