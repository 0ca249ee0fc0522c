#pragma once

// The console connected to the fake server with recording stand-ins for the windows of other
// subsystems, and the pages handed to the desktop recorded.
#include "MainConsole.h"
#include "RecordingForms.h"

#include "console/foundation/ServerConnection.h"
#include "platform/shell/ShellOpen.h"

class CommandConsole : public MainConsole {
protected:
    void SetUp() override {
        MainConsole::SetUp();
        RecordingForms::registerAll();
        platform::shell::setShellOpenHandler([this](const QString& target) {
            opened << target;
            return true;
        });
        AddProfile(QStringLiteral("Lab"));
        ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        standIns_.answer = QStringLiteral("a.com");
        Settle();
        CallLog::entries().clear();
    }
    void TearDown() override {
        platform::shell::setShellOpenHandler({});
        RecordingForms::reset();
        MainConsole::TearDown();
    }
    // Brings a view up by its key with one selected row "b.com" in its list.
    void Current(const char* viewKey) {
        window->ShowView(QString::fromLatin1(viewKey), QLatin1String(viewKey) == QLatin1String("MAILBOXES")
                                                           ? QStringLiteral("a.com")
                                                           : QString());
        if (auto* view = dynamic_cast<StandInView*>(platform::ui::loadedForm(window->CurrentWindow())))
            if (view->list->count() == 0)
                view->list->addItem(QStringLiteral("b.com"), QStringLiteral("b.com"))->setSelected(true);
        Settle();
    }
    // Chooses a menu-bar entry by key as the menu bar reports it.
    void Choose(const QString& key) {
        const int index = window->MenuBar()->indexOf(key);
        if (index >= 0)
            window->MenuBar_Click(index);
        else
            window->RunMenuKey(key);
    }
    // What the command did: the calls of the stand-ins, the view now current, the pages opened.
    QString Observed() const {
        return CallLog::entries().join(QLatin1Char(' ')) + QStringLiteral(" current=") +
               window->CurrentWindow() +
               (opened.isEmpty() ? QString() : QStringLiteral(" open=") + opened.join(QLatin1Char(' ')));
    }
    QString HelpLink(int link) const {
        return QStringLiteral("http://%1/trnw/1/redirect/go.asp?product=1&link=%2")
            .arg(fApp_Parent::ServiceHost())
            .arg(link);
    }

    QStringList opened;
};
