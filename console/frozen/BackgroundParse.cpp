#include "BackgroundParse.h"

#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <memory>

namespace BackgroundParse {

bool Parse(const cvmime10::MessagePtr& message, const QByteArray& text) {
    if (!message) return false;
    auto parsed = std::make_shared<std::atomic<bool>>(false);
    // The worker holds its own references, so it never reads freed memory whatever the caller does.
    std::unique_ptr<QThread> worker(QThread::create([message, text, parsed] {
        try {
            message->ParseMessage(text);
            parsed->store(true);
        } catch (...) {
            parsed->store(false);
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    if (!worker->isFinished()) loop.exec();
    worker->wait();
    return parsed->load();
}

} // namespace BackgroundParse
