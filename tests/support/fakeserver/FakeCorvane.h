#pragma once

#include "Reply.h"
#include "ReplyCatalog.h"
#include "Request.h"
#include "ServerState.h"
#include "Session.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace twtest {

// A fake Corvane server: a real TCP server on 127.0.0.1 that runs in a thread of its own and
// speaks the control protocol byte for byte as far as it knows it.
//
// Every connection gets the greeting "+00000 <stamp> Corvane <edition> CTRL Server; <date>" and
// then one reply per line received. A line is answered, in this order of precedence, by the
// session's line consumer (login, uploads), a reply scripted for its command word, the handler
// registered for its command word, or the edition's "Bad CTRL command syntax" line. Built in:
// NOOP ("+00000 OK") and QUIT ("+00000 OK", then the server closes).
//
// Every line received is kept in a journal, byte for byte. Knobs change how replies travel:
// split into chunks (paced or released one by one), withheld (silence), or cut off by a closed
// connection, or a reset once the client has sent enough. Two replies in one packet are one
// scripted reply holding both. All members may be called from any thread; handlers and hooks run on the
// server's thread while it holds the state's lock.
class FakeCorvane {
public:
    using Handler = std::function<Reply(Session&, const Request&)>;

    struct Options {
        quint16 port = 0; // 0: any free port
        QString rootDir;
        QString edition = QStringLiteral("1.25");
    };

    FakeCorvane();
    explicit FakeCorvane(Options options);
    ~FakeCorvane();
    FakeCorvane(const FakeCorvane&) = delete;
    FakeCorvane& operator=(const FakeCorvane&) = delete;

    bool start();
    void stop();
    bool isRunning() const;
    quint16 port() const;
    static QString address() { return QStringLiteral("127.0.0.1"); }

    // --- protocol ------------------------------------------------------------------------------
    // Answers every line whose command word (in capitals) is `command`; replaces a built-in one.
    void setHandler(const QByteArray& command, Handler handler);
    // Runs for each new connection before its greeting (a later login installs its consumer here).
    void setSessionStartHook(std::function<void(Session&)> hook);
    // The next line with this command word gets this reply, once; replies queue up in order.
    void scriptReply(const QByteArray& command, Reply reply);
    // The next connection gets this greeting instead of the normal one, once.
    void scriptGreeting(Reply reply);
    // Greeting time stamp of the most recent connection (without the angle brackets).
    QByteArray lastStamp() const;

    // --- knobs ---------------------------------------------------------------------------------
    void setEdition(const QString& edition);
    QString edition() const;
    void setGreetingEnabled(bool enabled); // false: new connections get no greeting at all
    void setRepliesEnabled(bool enabled);  // false: lines are read and journalled, never answered
    // Pause between two chunks of the output; 0 sends them back to back.
    void setChunkPause(int ms);
    // While gated, each chunk waits until releaseChunks lets it go; the next test step decides
    // exactly when the client sees each piece.
    void setGated(bool gated);
    void releaseChunks(int count = 1);
    int heldChunks() const;
    // Each connection is closed by the server once it has sent this many bytes in all (greeting
    // included; 0 closes at once); -1 never.
    void setCloseAfterBytes(qint64 bytes);
    // Closes every open connection now (after what is already written).
    void dropConnections();
    // Each connection stops reading and resets (RST, nothing more is read or sent) once it has
    // received this many bytes in all, as a server does that gives up on a long upload; -1 never.
    void setResetAfterReceiving(qint64 bytes);
    // What happens to the connection at an interrupted command line (it is journalled either way).
    enum class Interruption {
        Cut,               // not carried out; the connection closes without a reply
        CutAfterHandling,  // carried out (the state changes); the connection closes before the reply
                           // (an upload's go-ahead goes out, the cut comes after its data)
        Hold,              // not answered, nor is any later line of that connection; it stays open
        HoldAfterHandling, // carried out (the state changes), then as Hold (an upload, whose data
                           // is never taken, is not carried out)
        // For an upload: its go-ahead goes out, then the connection closes before any data is
        // taken, or it stays open and nothing more is taken or answered (the client's cancel ends
        // it). Either way the upload ends with the connection, as on a real server: the file is
        // removed. Other commands are answered as usual.
        CutAfterGoAhead,
        HoldAfterGoAhead,
    };
    // The `occurrence`-th line with this command word from now on (1: the next one, on any
    // connection) is interrupted so, once. Several interruptions may wait, each counting alone.
    void interruptAt(const QByteArray& command, int occurrence, Interruption what);

    // --- observation ---------------------------------------------------------------------------
    QList<QByteArray> journal() const; // every line received, with its line end, in order
    int journalSize() const;
    void clearJournal();
    // Blocks the calling thread (not the server) until the journal holds `lines` lines.
    bool waitForJournal(int lines, int timeoutMs) const;
    int connectionCount() const; // connections accepted so far
    int openConnections() const;

    void withState(const std::function<void(ServerState&)>& change);

    // Answers one line (with its line end) through the handlers as a client's line would be
    // answered, on the calling thread and without a connection: the same rules change the same
    // state. The data lines of an upload follow in later calls. No login is asked, the journal and
    // the scripted replies are left alone. Returns the reply's bytes.
    QByteArray perform(const QByteArray& line);

    struct Shared;

private:
    std::unique_ptr<Shared> shared_;
};

} // namespace twtest
