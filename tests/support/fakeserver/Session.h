#pragma once

#include "Reply.h"
#include "Request.h"
#include "ServerState.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <optional>

namespace twtest {

// One client connection as the handlers see it.
class Session {
public:
    // Takes the following lines before the command table does (a login line, the data of an
    // upload); it stays until it removes itself with setLineConsumer(nullptr). No reply: silence.
    using LineConsumer = std::function<std::optional<Reply>(Session&, const Request&)>;

    Session(int index, ServerState* state) : index_(index), state_(state) {}

    int index() const { return index_; }                   // 1 for the server's first connection
    const QByteArray& stamp() const { return stamp_; }     // the time stamp of the greeting sent
    ServerState& state() { return *state_; }               // only while a handler or hook runs
    QHash<QString, QVariant>& values() { return values_; } // per-connection data of the handlers

    // `dataLines`: the consumer takes the data of an upload, whose lines may hold any byte;
    // a command line with a byte above 0x7F ends the session.
    void setLineConsumer(LineConsumer consumer, bool dataLines = false) {
        consumer_ = std::move(consumer);
        dataLines_ = consumer_ && dataLines;
        if (!consumer_) endOfConnection_ = nullptr;
    }
    const LineConsumer& lineConsumer() const { return consumer_; }
    bool takesDataLines() const { return dataLines_; }

    // What the end of the connection does to the line consumer's work (an upload under way takes
    // it as the end of its data); runs once, and is dropped with the consumer.
    void setEndOfConnection(std::function<void(Session&)> end) { endOfConnection_ = std::move(end); }
    void endConnection() {
        if (auto end = std::move(endOfConnection_)) {
            endOfConnection_ = nullptr;
            end(*this);
        }
    }

    void setStamp(QByteArray stamp) { stamp_ = std::move(stamp); }

private:
    int index_;
    ServerState* state_;
    QByteArray stamp_;
    QHash<QString, QVariant> values_;
    LineConsumer consumer_;
    bool dataLines_ = false;
    std::function<void(Session&)> endOfConnection_;
};

} // namespace twtest
