#include "ServerWait.h"

#include "IProgressWindow.h"
#include "ServerConnection.h"
#include "modGeneral.h"
#include "modStartup.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// A few seconds: long enough that an ordinary reply never shows the window.
int delayMs = 3000;
// How often the shown window is looked at for its Cancel.
constexpr int kPollMs = 100;

// The ServerWaits on the stack, outermost first.
std::vector<ServerWait*>& Stack() {
    static std::vector<ServerWait*> stack;
    return stack;
}

} // namespace

ServerWait::ServerWait(QString what, std::function<void()> cancel, Window window)
    : what_(std::move(what)), cancel_(std::move(cancel)) {
    Stack().push_back(this);
    depth_ = platform::ui::deletionHoldDepth();
    work_ = window == Window::None;
    if (work_) return;
    // The delay counted every little while, then, with the window up, its Cancel looked at.
    innermost_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] { shown_ ? Poll() : Tick(); });
    timer_.start(std::clamp(delayMs, 1, kPollMs));
}

ServerWait::~ServerWait() {
    timer_.stop();
    CloseWindow();
    auto& stack = Stack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

int ServerWait::Delay() {
    return delayMs;
}

void ServerWait::setDelay(int ms) {
    delayMs = std::max(ms, 0);
}

bool ServerWait::UnderWay() {
    return !Stack().empty();
}

void ServerWait::StopWork() {
    // A copy: an action may end work, and with it its ServerWait.
    const std::vector<ServerWait*> stack = Stack();
    for (ServerWait* wait : stack) {
        const auto& now = Stack();
        if (std::find(now.begin(), now.end(), wait) == now.end()) continue;
        if (!wait->work_ || wait->cancelled_) continue;
        wait->Cancel();
    }
}

void ServerWait::Tick() {
    // Something runs above the wait: the clock starts again once it has returned.
    if (platform::ui::deletionHoldDepth() > depth_) {
        innermost_.start();
        return;
    }
    if (innermost_.elapsed() >= delayMs) ShowWindow();
}

void ServerWait::ShowWindow() {
    if (cancelled_) return;
    QWidget* form = platform::ui::createForm(IProgressWindow::WindowName);
    auto* progress = dynamic_cast<IProgressWindow*>(form);
    if (!progress) {
        if (form) platform::ui::unload(form);
        return;
    }
    window_ = form;
    shown_ = true;
    form->setWindowTitle(QStringLiteral("Waiting for the Server"));
    progress->setStatus(what_ + QStringLiteral("\n\nThe server has not answered yet.\n") +
                        (cancel_ ? QStringLiteral("Cancel stops waiting.")
                                 : QStringLiteral("Cancel stops waiting and disconnects from the server.")));
    progress->setProgressRange(0, 0); // no end to count to: the bar shows that it waits
    // Modal, so that it takes the input whatever window is in front, but shown without a loop of
    // its own: the library's wait goes on beneath it and ends with it.
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    progress->setIsOnTop(true);
    form->raise();
    form->activateWindow();
    timer_.start(kPollMs);
}

void ServerWait::Poll() {
    // The close box takes the window away: that is Cancel too.
    const auto* progress = dynamic_cast<const IProgressWindow*>(window_.data());
    if (!platform::ui::isFormLoaded(window_) || !progress || progress->Cancelled()) Cancel();
}

void ServerWait::Cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    timer_.stop();
    CloseWindow();
    if (cancel_) {
        cancel_();
    } else {
        // A save under way tells that it was cancelled rather than cut off.
        ServerConnection::Current().setWaitEndedByUser(true);
        modGeneral::ConnectionEnded(QString());
    }
}

void ServerWait::CloseWindow() {
    const QPointer<QWidget> window = std::exchange(window_, nullptr);
    if (!window || !platform::ui::isFormLoaded(window)) return;
    if (auto* progress = dynamic_cast<IProgressWindow*>(window.data())) progress->setIsOnTop(false);
    window->hide();
    platform::ui::unload(window);
}
