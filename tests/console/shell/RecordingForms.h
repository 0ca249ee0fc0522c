#pragma once

// Recording stand-ins for the windows of later subsystems that the main window's commands
// reach by window name: every member called lands in one log, as "window.member(args)".
#include "StandInViews.h"

#include "console/foundation/IBugReport.h"

#include <QShowEvent>
#include <QStringList>

inline QString flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

struct CallLog {
    static QStringList& entries() {
        static QStringList log;
        return log;
    }
    static void add(const QObject* window, const QString& call) {
        entries() << window->objectName() + QLatin1Char('.') + call;
    }
};

class RecordingView : public StandInView {
    Q_OBJECT
public:
    using StandInView::StandInView;
    void setListStyle(int s) override {
        StandInView::setListStyle(s);
        CallLog::add(this, QStringLiteral("setListStyle(%1)").arg(s));
    }
    void RefreshList(bool full) override {
        CallLog::add(this, QStringLiteral("RefreshList(%1)").arg(flag(full)));
        StandInView::RefreshList(full);
    }
    void DeleteSelected() override { CallLog::add(this, QStringLiteral("DeleteSelected")); }
    void ViewSelected() override { CallLog::add(this, QStringLiteral("ViewSelected")); }
    void ShowExtra(const QString& key) override {
        CallLog::add(this, QStringLiteral("ShowExtra(%1)").arg(key));
    }
    void UpdateActionMenu() override { CallLog::add(this, QStringLiteral("UpdateActionMenu")); }
    Q_INVOKABLE void ViewProperties(qint32 tab) {
        CallLog::add(this, QStringLiteral("ViewProperties(%1)").arg(tab));
    }
    Q_INVOKABLE bool ShowExtra(const QString& key, bool refresh) {
        CallLog::add(this, QStringLiteral("ShowExtra(%1,%2)").arg(key, flag(refresh)));
        if (onShowExtra) onShowExtra(key);
        return true;
    }
    Q_INVOKABLE void ResetList() { CallLog::add(this, QStringLiteral("ResetList")); }
    Q_INVOKABLE void Reschedule() { CallLog::add(this, QStringLiteral("Reschedule")); }
    Q_INVOKABLE void DeleteAll() { CallLog::add(this, QStringLiteral("DeleteAll")); }
    Q_INVOKABLE void UpdateRun() { CallLog::add(this, QStringLiteral("UpdateRun")); }
    Q_INVOKABLE void setSearchText(const QString& text) {
        CallLog::add(this, QStringLiteral("setSearchText(%1)").arg(text));
    }
    // Runs inside the mailbox view's ShowExtra, where the real one fills the row's columns.
    static inline std::function<void(const QString&)> onShowExtra;
};

// The dialogs, wizards and modeless windows: each answers from the static settings below.
class RecordingDialog : public platform::ui::Form, public IBugReport {
    Q_OBJECT
public:
    explicit RecordingDialog(const QString& name) { setObjectName(name); }

    Q_INVOKABLE bool AddDomain() { return answer(QStringLiteral("AddDomain")); }
    Q_INVOKABLE bool AddUser() { return answer(QStringLiteral("AddUser")); }
    Q_INVOKABLE bool AddMailingList() { return answer(QStringLiteral("AddMailingList")); }
    Q_INVOKABLE bool EditCustom() { return answer(QStringLiteral("EditCustom")); }
    Q_INVOKABLE bool EditCustom(const QString& name) {
        return answer(QStringLiteral("EditCustom(%1)").arg(name));
    }
    Q_INVOKABLE bool GetConnector() { return answer(QStringLiteral("GetConnector")); }
    Q_INVOKABLE bool ChooseSearch(QString& pattern) {
        pattern = Pattern();
        return answer(QStringLiteral("ChooseSearch"));
    }
    Q_INVOKABLE void TabSelect(const QString& key) {
        CallLog::add(this, QStringLiteral("TabSelect(%1)").arg(key));
    }
    Q_INVOKABLE QString Domain() const { return domain_.isNull() ? DefaultDomain() : domain_; }
    Q_INVOKABLE void setDomain(const QString& d) {
        domain_ = d;
        CallLog::add(this, QStringLiteral("setDomain(%1)").arg(d));
    }
    Q_INVOKABLE QString Username() const { return Name(); }
    bool ReportError(const QString& module) override {
        return answer(QStringLiteral("ReportError(%1)").arg(module));
    }

    // What the dialogs answer, the account they created and the pattern they hand back.
    static bool& Answer() {
        static bool a = true;
        return a;
    }
    static QString& DefaultDomain() {
        static QString d;
        return d;
    }
    static QString& Name() {
        static QString n;
        return n;
    }
    static QString& Pattern() {
        static QString p;
        return p;
    }
    // Runs inside the dialog's modal call, where the real one waits for the administrator.
    static inline std::function<void()> whileOpen;

protected:
    void showEvent(QShowEvent* event) override {
        CallLog::add(this, QStringLiteral("show"));
        platform::ui::Form::showEvent(event);
    }

private:
    bool answer(const QString& call) {
        CallLog::add(this, call);
        if (whileOpen) whileOpen();
        return Answer();
    }
    QString domain_;
};

// Registers the recording views (over the plain stand-ins) and the recording dialogs.
struct RecordingForms {
    static const QStringList& dialogs() {
        static const QStringList names = {"fDomain_Add",         "fCustDomain_Info",    "fUser_AddStd",
                                          "fUser_AddMl",         "fUser_Custom",        "fPop3Conn_Wizard",
                                          "fPop3Conn_Wizard124", "fPop3Conn_Wizard125", "fImport_Mailbox",
                                          "fUser_GoSearch",      "fApp_Options",        "fApp_About",
                                          "fBugReport_Wizard",   "fConfig_Main",        "fConfig_Main123",
                                          "fConfig_Main124",     "fConfig_Main125",     "fConfig_Chooser"};
        return names;
    }
    static void registerAll() {
        for (const StandInViews::Entry& e : StandInViews::kViews) {
            const QString name = QString::fromLatin1(e.window);
            const QString list = QString::fromLatin1(e.list);
            platform::ui::registerFormCreator(name, [name, list] { return new RecordingView(name, list); });
        }
        for (const QString& name : dialogs())
            platform::ui::registerFormCreator(name, [name] { return new RecordingDialog(name); });
    }
    static void reset() {
        for (const QString& name : dialogs())
            platform::ui::registerFormCreator(name, {});
        CallLog::entries().clear();
        RecordingDialog::Answer() = true;
        RecordingDialog::DefaultDomain().clear();
        RecordingDialog::Name().clear();
        RecordingDialog::Pattern().clear();
        RecordingDialog::whileOpen = nullptr;
        RecordingView::onShowExtra = nullptr;
    }
};
