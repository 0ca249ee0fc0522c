/*
 * Runs a control server on the loopback address in a thread of its own, for tests to steer from
 * outside. Received bytes are cut into lines, journaled and answered by an interruption, a line
 * consumer, a scripted reply or a handler; the reply's chunks then wait in a queue that pump
 * empties under the gate, the pause and the byte limit. One mutex guards the settings and the
 * journal, another the ServerState and the running of handlers, and the code here never takes one
 * while holding the other. Neither is recursive, so a handler or hook must not call withState,
 * edition, setEdition or perform.
 */
#include "FakeCorvane.h"

#include "CommandTable.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>
#include <sys/socket.h>

namespace twtest {

// Declared ahead because Shared keeps pointers to connections, while Connection needs the full
// definition of Shared.
class Connection;

namespace {

bool hasHighByte(const QByteArray& line) {
    // Where char is signed, a byte such as 0xE4 is negative and would never exceed 0x7F without
    // the cast.
    for (const char c : line)
        if (static_cast<unsigned char>(c) > 0x7F) return true;
    return false;
}

} // namespace

namespace {

// The answer of the session's line consumer or, without one, of the command's handler (the
// edition's syntax failure when there is none); the caller holds the state's lock.
std::optional<Reply> respond(Session& session, const Request& request, const FakeCorvane::Handler& handler) {
    // A consumer takes the line whatever command it seems to hold, so upload data that reads like
    // QUIT stays data. An empty result means that no answer is due yet.
    if (const auto& consumer = session.lineConsumer()) {
        Session::LineConsumer keep = consumer; // it may remove itself
        return keep(session, request);
    }
    return handler ? handler(session, request)
                   : Reply::text(knownReply(Known::BadSyntax, session.state().edition));
}

} // namespace

// Used from the test's thread and the server's thread. The context, the listener and the list of
// connections are touched only in the server's thread, through onServerThread.
struct FakeCorvane::Shared {
    Options options;
    mutable QMutex mutex; // everything below except the state
    mutable QWaitCondition journalGrew;
    QList<QByteArray> journal;
    QHash<QByteArray, Handler> handlers;
    // Each scripted reply serves one command line and is then gone; the handler does not run for
    // that line.
    QHash<QByteArray, QQueue<Reply>> scripted;
    QQueue<Reply> scriptedGreetings;
    std::function<void(Session&)> sessionStart;
    bool greetingEnabled = true;
    bool repliesEnabled = true;
    int chunkPause = 0;
    bool gated = false;
    // Chunks that may still go out while the gate is shut, shared by all connections.
    int credits = 0;
    // Bytes sent on one connection, greeting included, after which it closes; -1 turns the limit
    // off, and 0 closes before the greeting.
    qint64 closeAfter = -1;
    // Bytes received on one connection after which it is reset; -1 turns this off.
    qint64 resetAfter = -1;
    struct PendingInterruption {
        QByteArray command;
        int remaining;
        FakeCorvane::Interruption what;
    };
    QList<PendingInterruption> interruptions;
    // Counts every connection accepted and is not lowered when one closes. Its value becomes the
    // session's index, starting at 1; index 0 belongs to the session of perform.
    int connectionCount = 0;
    int open = 0;
    QByteArray lastStamp;

    QMutex stateMutex; // held while handlers and hooks run
    ServerState state;
    Session local{0, &state}; // the session of perform

    QThread thread;
    QObject* invoker = nullptr; // lives in the server's thread; runs calls there
    QObject* context = nullptr; // parent of the listener and the connections
    QTcpServer* server = nullptr;
    // A connection deletes itself after its socket disconnects, which turns its entry null. Loops
    // must skip such entries; the next accepted connection clears them out.
    QList<QPointer<Connection>> connections;
    quint16 port = 0;
};

// One accepted connection; lives in the server's thread.
class Connection : public QObject {
public:
    Connection(FakeCorvane::Shared* shared, QTcpSocket* socket, int index)
        : shared_(shared), socket_(socket), session_(index, &shared->state) {
        // The socket is deleted with the connection, no longer with the listener that accepted it.
        socket_->setParent(this);
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { onDisconnected(); });
    }

    // No signal of the socket may reach the connection while it is being destroyed.
    ~Connection() override { QObject::disconnect(socket_, nullptr, this, nullptr); }

    void begin() {
        {
            QMutexLocker lock(&shared_->mutex);
            if (shared_->closeAfter == 0) {
                // closeNow may bring on the disconnected signal at once, and onDisconnected takes
                // this same mutex.
                lock.unlock();
                closeNow();
                return;
            }
        }
        std::function<void(Session&)> hook;
        std::optional<Reply> greeting;
        bool greetingEnabled = true;
        {
            // The settings are copied out, so that the hook runs under the state's lock alone.
            QMutexLocker lock(&shared_->mutex);
            hook = shared_->sessionStart;
            if (!shared_->scriptedGreetings.isEmpty()) greeting = shared_->scriptedGreetings.dequeue();
            greetingEnabled = shared_->greetingEnabled;
        }
        QByteArray stamp;
        QString edition;
        {
            QMutexLocker lock(&shared_->stateMutex);
            // A fixed stamp from the state is used as it is. Otherwise the third connection to
            // host h at second 1700000000 gets 1700000000.3@h; the index keeps connections of the
            // same second apart.
            stamp = shared_->state.stamp.isEmpty() ? QStringLiteral("%1.%2@%3")
                                                         .arg(QDateTime::currentSecsSinceEpoch())
                                                         .arg(session_.index())
                                                         .arg(shared_->state.hostName)
                                                         .toLatin1()
                                                   : shared_->state.stamp.toLatin1();
            session_.setStamp(stamp);
            edition = shared_->state.edition;
            if (hook) hook(session_);
            // A consumer that the hook has installed takes precedence over the login.
            if (!shared_->state.controlAccounts.isEmpty() && !session_.lineConsumer())
                session_.setLineConsumer(loginConsumer());
        }
        {
            // Published before the greeting goes out, so a test that has read the greeting finds
            // the matching stamp.
            QMutexLocker lock(&shared_->mutex);
            shared_->lastStamp = stamp;
        }
        // A scripted greeting is sent even when greetings are turned off.
        if (greeting) {
            deliver(*greeting);
        } else if (greetingEnabled) {
            deliver(Reply::text("+00000 <" + stamp + "> Corvane " + edition.toLatin1() + " CTRL Server; " +
                                QDateTime::currentDateTimeUtc().toString(Qt::RFC2822Date).toLatin1() +
                                "\r\n"));
        }
    }

    // Sends queued chunks until the queue is empty, the gate is shut, a pause begins or the
    // connection closes. Each of these leaves the rest in the queue for a later call, except
    // closing, which drops it.
    void pump() {
        // The timer of the running pause calls pump again; sending now would cut the pause short.
        if (pauseRunning_) return;
        while (!queue_.isEmpty() && !closed_) {
            const Out& next = queue_.head();
            // Looked at before the gate, so closing needs no credit.
            if (next.close) {
                closeNow();
                return;
            }
            qint64 limit = -1;
            int pause = 0;
            {
                QMutexLocker lock(&shared_->mutex);
                if (shared_->gated) {
                    if (shared_->credits == 0) return;
                    --shared_->credits;
                }
                limit = shared_->closeAfter;
                pause = shared_->chunkPause;
            }
            const QByteArray bytes = queue_.dequeue().bytes;
            // With a limit of 100 and 90 bytes sent, a chunk of 20 is cut to 10 and the connection
            // closes. A chunk that ends exactly on the limit closes it as well.
            if (limit >= 0 && sent_ + bytes.size() >= limit) {
                write(bytes.left(limit - sent_));
                closeNow();
                return;
            }
            write(bytes);
            if (!queue_.isEmpty() && pause > 0) {
                pauseRunning_ = true;
                QTimer::singleShot(pause, this, [this] {
                    pauseRunning_ = false;
                    pump();
                });
                return;
            }
        }
    }

    // closed_ is set first, so a call that comes back here does nothing. Chunks still queued are
    // dropped, but bytes already written to the socket go out before it disconnects.
    void closeNow() {
        if (closed_) return;
        closed_ = true;
        endSession();
        queue_.clear();
        socket_->flush();
        socket_->disconnectFromHost();
    }

    int held() const {
        int n = 0;
        for (const Out& o : queue_)
            n += o.close ? 0 : 1;
        return n;
    }

private:
    // Either a chunk or a mark to close. The mark travels in the same queue, so the connection
    // closes only after the chunks ahead of it.
    struct Out {
        QByteArray bytes;
        bool close = false;
    };

    void write(const QByteArray& bytes) {
        if (bytes.isEmpty()) return;
        socket_->write(bytes);
        socket_->flush();
        sent_ += bytes.size();
    }

    // Must be called without either lock held: pump takes the settings' mutex, and closing takes
    // the state's.
    void deliver(const Reply& reply) {
        for (const QByteArray& chunk : reply.chunks())
            queue_.enqueue(Out{chunk, false});
        if (reply.closeAfter) queue_.enqueue(Out{{}, true});
        pump();
    }

    void journal(const QByteArray& line) {
        QMutexLocker lock(&shared_->mutex);
        shared_->journal.append(line);
        shared_->journalGrew.wakeAll();
    }

    void onReadyRead() {
        qint64 resetAfter = -1;
        {
            QMutexLocker lock(&shared_->mutex);
            resetAfter = shared_->resetAfter;
        }
        if (resetAfter >= 0) {
            // With a limit of 10 and 6 bytes received, at most 4 are read; the rest stays in the
            // socket. The lower bound of 0 covers a limit set below what has already come.
            const QByteArray bytes = socket_->read(qMax<qint64>(0, resetAfter - received_));
            received_ += bytes.size();
            input_ += bytes;
            if (received_ >= resetAfter) {
                // Lines completed within the limit are still journaled and answered before the
                // reset.
                takeLines();
                resetNow();
                return;
            }
        } else {
            const QByteArray bytes = socket_->readAll();
            received_ += bytes.size();
            input_ += bytes;
        }
        takeLines();
    }

    // A line keeps its line end, and an unfinished one waits in input_ for the rest. Lines that
    // follow a close are journaled but not answered.
    void takeLines() {
        qsizetype end;
        while ((end = input_.indexOf('\n')) >= 0) {
            const QByteArray line = input_.left(end + 1);
            input_.remove(0, end + 1);
            journal(line);
            if (!closed_) answer(Request::parse(line));
        }
    }

    // The interruption this line triggers, if one counts down to it.
    std::optional<FakeCorvane::Interruption> interruptionOf(const Request& request) {
        QMutexLocker lock(&shared_->mutex);
        auto& pending = shared_->interruptions;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            // Only lines with the same command count down. Set for the second occurrence, the
            // count goes from 2 to 1 on the first line, which passes, and to 0 on the second,
            // which triggers.
            if (pending[i].command != request.command || --pending[i].remaining > 0) continue;
            const FakeCorvane::Interruption what = pending[i].what;
            pending.removeAt(i);
            return what;
        }
        return std::nullopt;
    }

    // The handler's answer to the line, the scripted replies passed by.
    std::optional<Reply> handled(const Request& request) {
        FakeCorvane::Handler handler;
        {
            QMutexLocker lock(&shared_->mutex);
            // An unknown command yields an empty handler, which respond turns into the syntax
            // failure.
            handler = shared_->handlers.value(request.command);
        }
        QMutexLocker lock(&shared_->stateMutex);
        return respond(session_, request, handler);
    }

    // The order matters: a held connection stays mute, then come interruptions, the high-byte
    // rule, the line consumer, scripted replies, the switch for replies and last the handler.
    void answer(const Request& request) {
        if (silent_) return;
        if (!session_.takesDataLines()) { // the data lines of an upload are no commands
            if (const auto what = interruptionOf(request)) {
                switch (*what) {
                case FakeCorvane::Interruption::Hold:
                    silent_ = true;
                    return;
                case FakeCorvane::Interruption::HoldAfterHandling:
                    handled(request); // its answer is never sent
                    silent_ = true;
                    return;
                case FakeCorvane::Interruption::CutAfterHandling: {
                    const std::optional<Reply> goAhead = handled(request);
                    // An upload is carried out with its last data line: the go-ahead goes out,
                    // and the connection closes once the data has been taken, before its answer.
                    if (session_.takesDataLines()) {
                        cutAfterUpload_ = true;
                        if (goAhead) deliver(*goAhead);
                        return;
                    }
                    // Not an upload: the command has been carried out, and the connection closes
                    // below without its answer.
                    break;
                }
                case FakeCorvane::Interruption::CutAfterGoAhead:
                case FakeCorvane::Interruption::HoldAfterGoAhead: {
                    // Whether this is an upload shows only after the handler has run, since it is
                    // the handler that installs the data consumer.
                    const std::optional<Reply> goAhead = handled(request);
                    if (goAhead) deliver(*goAhead);
                    // Not an upload (or one refused): answered as usual.
                    if (!session_.takesDataLines()) return;
                    if (*what == FakeCorvane::Interruption::HoldAfterGoAhead) {
                        silent_ = true;
                        return;
                    }
                    // Closing now ends the upload without data, so its store function is called
                    // with nothing.
                    break;
                }
                // The handler does not run at all; the command is lost with the connection.
                case FakeCorvane::Interruption::Cut:
                    break;
                }
                closeNow();
                return;
            }
        }
        if (!session_.takesDataLines() && hasHighByte(request.line)) {
            // The server ends the session at once on such a command line, without a word.
            closeNow();
            return;
        }
        // Comes before the scripted replies, so a data line never uses one up, and turning replies
        // off does not stop an upload already begun.
        if (session_.lineConsumer()) {
            std::optional<Reply> reply;
            {
                QMutexLocker lock(&shared_->stateMutex);
                reply = respond(session_, request, {});
            }
            // The consumer is gone once the closing "." has been handled, so the data is stored by
            // now and only the answer is withheld.
            if (cutAfterUpload_ && !session_.takesDataLines()) {
                closeNow();
                return;
            }
            if (reply) deliver(*reply);
            return;
        }
        FakeCorvane::Handler handler;
        {
            QMutexLocker lock(&shared_->mutex);
            auto it = shared_->scripted.find(request.command);
            if (it != shared_->scripted.end() && !it->isEmpty()) {
                const Reply reply = it->dequeue();
                // pump takes this mutex again, so it must be free before the reply is delivered.
                lock.unlock();
                deliver(reply);
                return;
            }
            // Without replies the handler does not run either, so the state stays as it was.
            if (!shared_->repliesEnabled) return;
            handler = shared_->handlers.value(request.command);
        }
        std::optional<Reply> reply;
        {
            QMutexLocker lock(&shared_->stateMutex);
            reply = respond(session_, request, handler);
        }
        // Delivered after the state's lock is released, because a reply that closes the connection
        // takes that lock in endSession.
        if (reply) deliver(*reply);
    }

    // An upload under way ends with the connection (CommandTable: takeUpload).
    void endSession() {
        // Can run more than once for a connection: closeNow and resetNow call it, and so does
        // onDisconnected after them.
        QMutexLocker lock(&shared_->stateMutex);
        session_.endConnection();
    }

    // Unread bytes are left behind and the connection is aborted with a reset.
    void resetNow() {
        closed_ = true;
        endSession();
        queue_.clear();
        const qintptr fd = socket_->socketDescriptor();
        if (fd >= 0) {
            // Lingering turned on with a time of zero makes the close send a reset and discard
            // unsent data, instead of an orderly end.
            const linger hard{1, 0};
            ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        socket_->abort();
    }

    void onDisconnected() {
        // A last line without its line end still counts as received.
        if (!input_.isEmpty()) {
            journal(input_);
            input_.clear();
        }
        closed_ = true;
        queue_.clear();
        endSession();
        {
            QMutexLocker lock(&shared_->mutex);
            --shared_->open;
        }
        // The socket is still emitting its signal and is a child of this object, so deletion has
        // to wait for the event loop.
        deleteLater();
    }

    FakeCorvane::Shared* shared_;
    QTcpSocket* socket_;
    Session session_;
    QByteArray input_;
    QQueue<Out> queue_;
    qint64 sent_ = 0;
    qint64 received_ = 0;
    bool closed_ = false;
    bool silent_ = false;         // held: no line is answered any more
    bool cutAfterUpload_ = false; // the upload under way closes the connection once carried out
    bool pauseRunning_ = false;
};

namespace {

// Runs f in the server's thread, or not at all when the server is stopped. With wait the caller
// blocks until f is done, so f may use the caller's locals by reference. A waiting call from the
// server's own thread, such as from a handler, would deadlock.
template <class F> void onServerThread(FakeCorvane::Shared* s, F f, bool wait = true) {
    if (!s->invoker) return;
    QMetaObject::invokeMethod(s->invoker, std::move(f),
                              wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

} // namespace

FakeCorvane::FakeCorvane() : FakeCorvane(Options{}) {}

FakeCorvane::FakeCorvane(Options options) : shared_(std::make_unique<Shared>()) {
    shared_->options = options;
    shared_->state.edition = options.edition;
    shared_->state.rootDir = options.rootDir;
    // The table's handlers go in first; installers such as installAccountHandlers replace them
    // later through setHandler. NOOP and QUIT are not in the table.
    for (const CommandEntry& entry : commandTable())
        shared_->handlers.insert(entry.command, entry.handler);
    shared_->handlers.insert("NOOP", [](Session&, const Request&) { return Reply::text(okReply()); });
    shared_->handlers.insert("QUIT",
                             [](Session&, const Request&) { return Reply::text(okReply()).thenClose(); });
    shared_->thread.setObjectName(QStringLiteral("fake-corvane"));
}

FakeCorvane::~FakeCorvane() {
    // Connections hold a plain pointer to Shared, and a QThread must not be destroyed while
    // running, so both have to end first.
    stop();
}

bool FakeCorvane::start() {
    if (isRunning()) return true;
    Shared* s = shared_.get();
    s->thread.start();
    s->invoker = new QObject;
    s->invoker->moveToThread(&s->thread);
    bool ok = false;
    onServerThread(s, [s, &ok] {
        s->context = new QObject(s->invoker);
        s->server = new QTcpServer(s->context);
        ok = s->server->listen(QHostAddress::LocalHost, s->options.port);
        if (!ok) return;
        // Read back from the listener, because with port 0 the system picks a free one.
        s->port = s->server->serverPort();
        QObject::connect(s->server, &QTcpServer::newConnection, s->context, [s] {
            // One signal may stand for several waiting connections.
            while (QTcpSocket* socket = s->server->nextPendingConnection()) {
                int index;
                {
                    QMutexLocker lock(&s->mutex);
                    index = ++s->connectionCount;
                    ++s->open;
                }
                auto* c = new Connection(s, socket, index);
                c->setParent(s->context);
                s->connections.removeAll(nullptr);
                s->connections.append(c);
                c->begin();
            }
        });
    });
    // Ends the thread and clears the invoker, so that start can be tried again.
    if (!ok) stop();
    return ok;
}

void FakeCorvane::stop() {
    Shared* s = shared_.get();
    if (!s->invoker) return;
    // These objects belong to the server's thread and are deleted there, while its event loop
    // still runs.
    onServerThread(s, [s] {
        delete s->context; // the listener and every connection with it
        s->context = nullptr;
        s->server = nullptr;
        s->connections.clear();
    });
    s->thread.quit();
    s->thread.wait();
    delete s->invoker;
    s->invoker = nullptr;
    QMutexLocker lock(&s->mutex);
    // Connections deleted with the context never reach onDisconnected, which would have lowered
    // the count. The journal, the state and the total of connections outlast a stop.
    s->open = 0;
}

bool FakeCorvane::isRunning() const {
    return shared_->invoker != nullptr;
}

quint16 FakeCorvane::port() const {
    return shared_->port;
}

void FakeCorvane::setHandler(const QByteArray& command, Handler handler) {
    QMutexLocker lock(&shared_->mutex);
    shared_->handlers.insert(command.toUpper(), std::move(handler));
}

void FakeCorvane::setSessionStartHook(std::function<void(Session&)> hook) {
    QMutexLocker lock(&shared_->mutex);
    shared_->sessionStart = std::move(hook);
}

void FakeCorvane::scriptReply(const QByteArray& command, Reply reply) {
    QMutexLocker lock(&shared_->mutex);
    shared_->scripted[command.toUpper()].enqueue(std::move(reply));
}

void FakeCorvane::scriptGreeting(Reply reply) {
    QMutexLocker lock(&shared_->mutex);
    shared_->scriptedGreetings.enqueue(std::move(reply));
}

QByteArray FakeCorvane::lastStamp() const {
    QMutexLocker lock(&shared_->mutex);
    return shared_->lastStamp;
}

void FakeCorvane::setEdition(const QString& edition) {
    withState([&](ServerState& st) { st.edition = edition; });
}

QString FakeCorvane::edition() const {
    QMutexLocker lock(&shared_->stateMutex);
    return shared_->state.edition;
}

void FakeCorvane::setGreetingEnabled(bool enabled) {
    QMutexLocker lock(&shared_->mutex);
    shared_->greetingEnabled = enabled;
}

void FakeCorvane::setRepliesEnabled(bool enabled) {
    QMutexLocker lock(&shared_->mutex);
    shared_->repliesEnabled = enabled;
}

void FakeCorvane::setChunkPause(int ms) {
    QMutexLocker lock(&shared_->mutex);
    shared_->chunkPause = ms > 0 ? ms : 0;
}

void FakeCorvane::setGated(bool gated) {
    {
        QMutexLocker lock(&shared_->mutex);
        shared_->gated = gated;
        // Credits left from an earlier gating do not carry over.
        shared_->credits = 0;
    }
    // Adds no credit, but makes each connection send what the gate had held back.
    if (!gated) releaseChunks(0);
}

void FakeCorvane::releaseChunks(int count) {
    Shared* s = shared_.get();
    {
        QMutexLocker lock(&s->mutex);
        s->credits += count > 0 ? count : 0;
    }
    // Only queued, so the chunks may not have gone out when this returns. Credits that find no
    // waiting chunk stay for later ones.
    onServerThread(
        s,
        [s] {
            for (const auto& c : s->connections)
                if (c) c->pump();
        },
        false);
}

int FakeCorvane::heldChunks() const {
    Shared* s = shared_.get();
    int n = 0;
    // Counts chunks waiting for a pause as well as those at the gate; gives 0 when the server is
    // not running.
    onServerThread(s, [s, &n] {
        for (const auto& c : s->connections)
            if (c) n += c->held();
    });
    return n;
}

void FakeCorvane::setCloseAfterBytes(qint64 bytes) {
    QMutexLocker lock(&shared_->mutex);
    shared_->closeAfter = bytes < 0 ? -1 : bytes;
}

void FakeCorvane::setResetAfterReceiving(qint64 bytes) {
    QMutexLocker lock(&shared_->mutex);
    shared_->resetAfter = bytes < 0 ? -1 : bytes;
}

void FakeCorvane::interruptAt(const QByteArray& command, int occurrence, Interruption what) {
    QMutexLocker lock(&shared_->mutex);
    // An occurrence below 1 counts as the first. Counting starts with this call and runs across
    // all connections.
    shared_->interruptions.append({command.toUpper(), qMax(1, occurrence), what});
}

void FakeCorvane::dropConnections() {
    Shared* s = shared_.get();
    onServerThread(s, [s] {
        for (const auto& c : s->connections)
            if (c) c->closeNow();
    });
}

QList<QByteArray> FakeCorvane::journal() const {
    QMutexLocker lock(&shared_->mutex);
    return shared_->journal;
}

int FakeCorvane::journalSize() const {
    QMutexLocker lock(&shared_->mutex);
    return static_cast<int>(shared_->journal.size());
}

void FakeCorvane::clearJournal() {
    QMutexLocker lock(&shared_->mutex);
    shared_->journal.clear();
}

// The number of lines is the journal's total size since it was last cleared, not the number of new
// ones. Waiting releases the mutex, so the server can go on journaling.
bool FakeCorvane::waitForJournal(int lines, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&shared_->mutex);
    while (shared_->journal.size() < lines) {
        if (!shared_->journalGrew.wait(&shared_->mutex, deadline)) return shared_->journal.size() >= lines;
    }
    return true;
}

int FakeCorvane::connectionCount() const {
    QMutexLocker lock(&shared_->mutex);
    return shared_->connectionCount;
}

int FakeCorvane::openConnections() const {
    QMutexLocker lock(&shared_->mutex);
    return shared_->open;
}

// Runs a line in the caller's thread, past the journal, scripted replies and interruptions. The
// local session keeps its consumer between calls, so an upload can be given line by line; a line
// without an answer returns an empty array.
QByteArray FakeCorvane::perform(const QByteArray& line) {
    const Request request = Request::parse(line);
    Handler handler;
    {
        QMutexLocker lock(&shared_->mutex);
        handler = shared_->handlers.value(request.command);
    }
    QMutexLocker lock(&shared_->stateMutex);
    const std::optional<Reply> reply = respond(shared_->local, request, handler);
    return reply ? reply->bytes : QByteArray();
}

// Waits for a running handler to finish and holds off others meanwhile, so the change appears to
// them as one step.
void FakeCorvane::withState(const std::function<void(ServerState&)>& change) {
    QMutexLocker lock(&shared_->stateMutex);
    change(shared_->state);
}

} // namespace twtest
