#pragma once

#include "tests/support/fakeserver/ServerObjectHandlers.h"
#include "tests/support/fakeserver/ServerState.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

// The fake server program (a process of its own, so that its buffers stay out of the figures) on
// a spool holding one frozen message; `arguments` are added to its command line.
class ServerProgram {
public:
    explicit ServerProgram(const twtest::FakeFrozenMessage& message, const QStringList& arguments = {}) {
        twtest::ServerState state;
        state.rootDir = dir_.path();
        ok_ = twtest::addFrozenMessage(state, message);
        process_.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/fake-corvane"));
        process_.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                          QStringLiteral("--root"), dir_.path()} +
                              arguments);
        process_.start();
        if (!ok_ || !process_.waitForStarted(10000) || !process_.waitForReadyRead(10000)) {
            ok_ = false;
            return;
        }
        const auto match = QRegularExpression(QStringLiteral(":(\\d+)\\s*$"))
                               .match(QString::fromLatin1(process_.readLine()));
        port_ = match.hasMatch() ? match.captured(1).toInt() : 0;
        ok_ = port_ > 0;
    }
    ~ServerProgram() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    ServerProgram(const ServerProgram&) = delete;
    ServerProgram& operator=(const ServerProgram&) = delete;
    bool ok() const { return ok_; }
    int port() const { return port_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    bool ok_ = false;
    int port_ = 0;
};
