#pragma once

#include "cvcomm121/Enums.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace cvcomm121 {

class CSocket;
class CTimer;

// The failure lines the exchange makes up itself, in the shape of server status lines.
namespace reply {
inline constexpr char NoConnection[] = "-99999 NO CONNECTION\r\n";
inline constexpr char ConnectionCanceled[] = "-99997 Connection Canceled\r\n";
// Another exchange is still waiting for its reply; nothing was sent.
inline constexpr char CommandInProgress[] = "-99998 Command already in progress\r\n";
// A connect on a connection that is already up; the session stays as it is.
inline constexpr char AlreadyConnected[] = "-99994 Already connected\r\n";
} // namespace reply

// One conversation with the server over one TCP connection: connect and read the greeting,
// send one command and wait until its reply is complete, keep an idle connection alive.
//
// The calls are synchronous for their caller but never block the thread: they wait in the
// event loop, because the socket and the timers deliver their events there. Window events
// (user input, timers) therefore run during a wait. While a reply is awaited, a command started
// from such an event is refused, except while the keep-alive NOOP waits: then its reply is
// finished first and the command goes out after it; and except the logout behind a command whose
// reply has come in whole.
//
// Owned by one Commands object through a shared pointer; a waiting call holds a reference of its
// own, so the owner may let go of the exchange (Release) from an event during the wait. The
// wait then ends with the lost-connection reply.
class CComm : public std::enable_shared_from_this<CComm> {
public:
    CComm();
    ~CComm();
    CComm(const CComm&) = delete;
    CComm& operator=(const CComm&) = delete;

    // Opens the connection and returns the greeting as received, or a failure line of our own.
    // A greeting longer than 4 KB closes the connection and gives the lost-connection line.
    QString ServerConnect(const QString& Address, qint32 Port, bool KeepAlive);
    // Sends Command unchanged (the caller supplies the final CR LF) and returns the reply as
    // received, all lines with their CR LF, or a failure line of our own.
    QString Execute(const QString& Command, ParseMethods ParseMethod);
    // The logout: sent as Execute sends a command, and also from an event while another
    // command's reply is awaited beneath, once that reply has come in whole (what has arrived is
    // read now): the server has answered, so the QUIT goes out behind it and the call beneath
    // gets its reply. A reply not yet in is not waited for: nothing is sent then.
    QString ExecuteLogout(const QString& Command);
    // Whether the reply awaited beneath (not the greeting, nor the keep-alive NOOP's) has come
    // in whole, so that a logout may follow it; what has arrived is read first.
    bool WaitingReplyAnswered();
    // Makes the running call end with a failure line; later commands fail the same way until
    // the next ServerConnect.
    void CancelProcess();
    // True from the start of a call until it completes normally.
    bool IsExecuting() const { return isExecuting_; }
    // True while a reply is awaited that a new call would be refused behind.
    bool Busy() const;
    // The control connection.
    CSocket& Winsock() const { return *winsock_; }

    // The owner has let go: the connection closes, any waiting call ends with the lost-connection
    // reply and every later call fails at once.
    void Release();

    // Bytes received that no reply has taken yet: the beginning of the next one.
    qsizetype HeldBytes() const;

    // Chunks fetched so far for the current (or the last) reply.
    qint32 ChunkCount() const { return chunkCount_; }

    // The keep-alive timer and the connect timer (for the tests that drive the ticks).
    CTimer& Timer() const { return *timer_; }
    CTimer& TimerConnect() const { return *timerConnect_; }

private:
    struct Reply;
    enum class WaitEnd { Complete, Lost };

    QString Exchange(const QString& command, ParseMethods parseMethod, bool keepAlive, bool logout = false);
    WaitEnd AwaitReply(Reply& reply);
    void FetchChunk(Reply& reply);
    QString TakeKept();
    void WaitPass();
    void NewSocket();
    void StopTimer(CTimer& timer);
    void OnKeepAliveTick();
    void OnConnectTick();

    std::shared_ptr<CSocket> winsock_;
    // Bytes that arrived behind the end of a reply: the beginning of the next one.
    QByteArray carry_;
    // The text block of the last reply, kept for the next one to be written into: shared with
    // the caller until the caller lets go of its text. Fresh blocks of list size would cost the
    // allocator's growing copies and, beyond the sizes it keeps itself, a page fault a page.
    QString kept_;
    std::shared_ptr<CTimer> timer_;
    std::shared_ptr<CTimer> timerConnect_;
    Reply* current_ = nullptr; // the reply being awaited, if any
    bool isExecuting_ = false;
    bool dataArrived_ = false;
    bool cancelRequested_ = false;
    bool released_ = false;
    bool peerClosed_ = false; // the server closed the connection
    qint32 idleTicks_ = 0;
    qint32 connectTicks_ = 0;
    qint32 chunkCount_ = 0;
};

} // namespace cvcomm121
