#pragma once

#include "ConnectedConsole.h"
#include "ScratchRegistry.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/IProgressWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/frozen/FrozenForms.h"
#include "console/frozen/fFroz_MessageAttachment.h"
#include "console/frozen/fFroz_MessageView.h"
#include "console/shell/fApp_LongProcess.h"
#include "console/shell/fApp_Progress.h"
#include "cvmime10/IMessage.h"
#include "platform/browser/WebBrowser.h"
#include "platform/com/ComponentLoader.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/ReplyCatalog.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"
#include "tests/support/fakeserver/ServerState.h"
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <functional>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(" | ").toStdString() << '}';
}

// The server operations of the 1.25 edition, noting the status each frozen-message delete is
// given and running a test's hook before it.
class RecordingCommands : public CCommands125 {
public:
    ServerResult FrozDelete(const QString& sMessage, BatchStep eStatus) override {
        statuses << eStatus;
        if (beforeDelete) beforeDelete(int(statuses.size()));
        return CCommands125::FrozDelete(sMessage, eStatus);
    }
    QList<BatchStep> statuses;
    std::function<void(int call)> beforeDelete;
};

// The console connected to a fake server with a frozen queue and the frozen view's Actions menu on
// a stand-in menu bar.
class FrozenFixture : public ConnectedConsole {
protected:
    void SetUp() override {
        ASSERT_TRUE(registry_.isValid());
        ConnectedConsole::SetUp();
        twtest::installServerObjectHandlers(server);
        FrozenForms::Register();
        platform::ui::registerFormCreator(ILongTask::WindowName, [] { return new fApp_LongProcess; });
        platform::ui::registerFormCreator(IProgressWindow::WindowName, [] { return new fApp_Progress; });
        commands = std::make_shared<RecordingCommands>();
        ServerConnection::Current().setOperations(commands);
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        modStartup::MainWindow.MenuBar = [this] { return &menuBar; };
        modStartup::MainWindow.CurrentWindow = [this] { return currentWindow; };
        modStartup::MainWindow.SetCurrentWindow = [this](const QString& name) { currentWindow = name; };
        const int root = menuBar.add("_MnuActFrozen", -1, -1, "mnuActFrozen");
        const int all = menuBar.add("&All Tasks", root, -1, "mnuActFrozen_AllTasks");
        menuBar.add("&Retry Delivery...", all, -1, "mnuActFrozen_RetryDelivery");
        menuBar.add("&Delete All Messages...", all, -1, "mnuActFrozen_DeleteAll");
        for (const char* key :
             {"mnuActFrozen_Sep1", "mnuActFrozen_Delete", "mnuActFrozen_Refresh", "mnuActFrozen_ExportList",
              "mnuActFrozen_ViewSep", "mnuActFrozen_View", "mnuActFrozen_Sep2", "mnuActFrozen_Properties"})
            menuBar.add(QString(key).contains("Sep") ? "-" : key, root, -1, key);
        server.clearJournal();
    }
    void TearDown() override {
        platform::ui::unloadAllForms();
        ConnectedConsole::TearDown();
    }

    // Puts a message into the server's frozen queue, in its real layout.
    void addMessage(const QString& file, const QString& from, const QByteArray& text,
                    const QByteArray& log = "", const QString& lev0 = "0", const QString& lev1 = "3") {
        bool ok = false;
        server.withState([&](twtest::ServerState& s) {
            ok = twtest::addFrozenMessage(s, {lev0, lev1, file, from, "joe@a.com", text, log});
        });
        ASSERT_TRUE(ok);
    }
    // `count` plain messages m01, m02, ...
    void addMessages(int count) {
        for (int i = 1; i <= count; ++i)
            addMessage(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), "ann@b.org",
                       "Subject: hi\r\n\r\nHello\r\n");
    }
    // The frozen files the server still holds.
    QStringList onServer() {
        return State([](twtest::ServerState& s) {
            QStringList out;
            QDirIterator it(twtest::serverfiles::localPath(s, QStringLiteral("\\spool")), QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (path.contains("/froz/")) out << QFileInfo(path).fileName();
            }
            out.sort();
            return out;
        });
    }
    // The command words the server received since the last call.
    QStringList sent() {
        QStringList out;
        for (const QByteArray& line : server.journal())
            out << QString::fromLatin1(line).chopped(2).section(QLatin1Char('\t'), 0, 0);
        server.clearJournal();
        return out;
    }
    // The long-task window shows once, modally, and runs its task.
    void expectLongTask() { ui.modal(uiseam::text(ILongTask::WindowName)); }
    // Cuts the connection; the console notices at its next command.
    void loseConnection() {
        server.dropConnections();
        ASSERT_TRUE(
            twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() != 7; }));
        server.clearJournal();
    }

    // A parsed message made by the MIME library from `text`; nothing when the parse raised.
    static cvmime10::MessagePtr parsed(const QByteArray& text) {
        auto message = platform::com::CreateObjectAs<cvmime10::IMessage>(QStringLiteral("cvmime10.Message"));
        try {
            message->ParseMessage(text);
        } catch (...) {
            return nullptr;
        }
        return message;
    }

    // The parsed message view: selects the attachment row of that name alone, clicks an entry of
    // the attachment menu, and waits until the page of an HTML body has loaded.
    static void select(fFroz_MessageView& v, const QString& name) {
        for (int i = 0; i < v.lvFiles()->count(); ++i)
            v.lvFiles()->item(i)->setSelected(v.lvFiles()->item(i)->text() == name);
    }
    static void menu(fFroz_MessageView& v, const char* key) {
        emit v.mnuAttach()->itemClick(v.mnuAttach()->indexOf(QLatin1String(key)));
    }
    static void waitForPage(fFroz_MessageView& v) {
        ASSERT_TRUE(twtest::PumpUntil([&] { return !v.MsgHTML()->Busy(); }));
    }
    // The attachment window the last action made (it stays loaded and hidden).
    static fFroz_MessageAttachment* lastAttachmentWindow() {
        fFroz_MessageAttachment* last = nullptr;
        for (QWidget* w : platform::ui::forms())
            if (auto* a = qobject_cast<fFroz_MessageAttachment*>(w)) last = a;
        return last;
    }

    ScratchRegistry registry_;
    std::shared_ptr<RecordingCommands> commands;
    platform::comctl::PopupMenu menuBar;
    QString currentWindow;
};
