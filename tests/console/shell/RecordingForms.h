/*
 * Swaps the windows that the main window opens by name for ones that log calls instead of doing
 * the work. registerAll ties the names to these classes, and their entries go into one static log,
 * in call order across windows. Dialogs answer from static settings that a test sets beforehand,
 * and two hooks let it act in the middle of a call. Because this state is static, reset has to run
 * between tests, or the log, answers and hooks of one reach the next.
 */
#pragma once

// Recording stand-ins for the windows of other subsystems that the main window's commands
// reach by window name: every member called lands in one log, as "window.member(args)".
#include "StandInViews.h"

#include "console/foundation/IBugReport.h"
#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/IDomainList.h"
#include "console/foundation/IFrozenList.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IUpdateView.h"
#include "console/shell/IOptionsWindow.h"

#include <QShowEvent>
#include <QStringList>

// Spells a bool as in source, so an entry ends in, say, RefreshList(true).
inline QString flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// One list serves all windows, so a test can compare the order of calls between them. TabSelect
// with key "x" on fApp_Options is logged as "fApp_Options.TabSelect(x)".
struct CallLog {
    static QStringList& entries() {
        static QStringList log;
        return log;
    }
    static void add(const QObject* window, const QString& call) {
        entries() << window->objectName() + QLatin1Char('.') + call;
    }
};

class RecordingView : public StandInView, public IFrozenList, public IUpdateView, public IDomainList {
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
    void ViewProperties(qint32 tab) override {
        CallLog::add(this, QStringLiteral("ViewProperties(%1)").arg(tab));
    }
    // The log tells the two overloads apart by their arguments: "ShowExtra(key)" against
    // "ShowExtra(key,true)". Only this one runs the hook, after its own entry is written.
    bool ShowExtra(const QString& key, bool refresh) override {
        CallLog::add(this, QStringLiteral("ShowExtra(%1,%2)").arg(key, flag(refresh)));
        if (onShowExtra) onShowExtra(key);
        return true;
    }
    void ResetList() override { CallLog::add(this, QStringLiteral("ResetList")); }
    void Reschedule() override { CallLog::add(this, QStringLiteral("Reschedule")); }
    void DeleteAll() override { CallLog::add(this, QStringLiteral("DeleteAll")); }
    void UpdateRun() override { CallLog::add(this, QStringLiteral("UpdateRun")); }
    void setSearchText(const QString& text) override {
        CallLog::add(this, QStringLiteral("setSearchText(%1)").arg(text));
    }
    // Runs inside the mailbox view's ShowExtra, where the real one fills the row's columns.
    static inline std::function<void(const QString&)> onShowExtra;
};

// The dialogs, wizards and modeless windows: each answers from the static settings below.
class RecordingDialog : public platform::ui::Form,
                        public IBugReport,
                        public IOptionsWindow,
                        public IDomainAdd,
                        public ICustomDomainEditor,
                        public IAccountAdd,
                        public IMailboxAdd,
                        public IMailingListAdd,
                        public ICustomMailbox,
                        public IPop3ConnectorWizard,
                        public ISearchChooser,
                        public IMailboxImport {
    Q_OBJECT
public:
    // One class stands in for every dialog name and implements all their interfaces; the name
    // given here becomes the prefix of its log entries.
    explicit RecordingDialog(const QString& name) { setObjectName(name); }

    bool AddDomain() override { return answer(QStringLiteral("AddDomain")); }
    bool AddUser() override { return answer(QStringLiteral("AddUser")); }
    bool AddMailingList() override { return answer(QStringLiteral("AddMailingList")); }
    bool EditCustom() override { return answer(QStringLiteral("EditCustom")); }
    bool EditCustom(const QString& name) override {
        return answer(QStringLiteral("EditCustom(%1)").arg(name));
    }
    bool GetConnector() override { return answer(QStringLiteral("GetConnector")); }
    bool ChooseSearch(QString& pattern) override {
        // The pattern is handed back even when the answer is false. It is copied before whileOpen
        // runs, so a pattern set inside that hook is too late for this call.
        pattern = Pattern();
        return answer(QStringLiteral("ChooseSearch"));
    }
    void TabSelect(const QString& key) override {
        CallLog::add(this, QStringLiteral("TabSelect(%1)").arg(key));
    }
    // This and SetFocus leave no entry, so a test comparing the whole log does not see them.
    void RefreshView() override {}
    void SetFocus() override {}
    // The test is for null, not empty: setting an empty but non-null domain counts as set, while
    // setting a null one brings the default back.
    QString Domain() const override { return domain_.isNull() ? DefaultDomain() : domain_; }
    void setDomain(const QString& d) override {
        domain_ = d;
        CallLog::add(this, QStringLiteral("setDomain(%1)").arg(d));
    }
    QString Username() const override { return Name(); }
    // The value is dropped without an entry; Username goes on returning the static Name().
    void setUsername(const QString&) override {}
    bool ReportError(const QString& module) override {
        return answer(QStringLiteral("ReportError(%1)").arg(module));
    }

    // What the dialogs answer, the account they created and the pattern they hand back.
    static bool& Answer() {
        // Handed out by reference, so a test assigns to the call itself to make the dialogs answer
        // false.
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
        // Records windows that are actually shown. The modal calls go through answer, which shows
        // nothing, and so add no "show" entry.
        CallLog::add(this, QStringLiteral("show"));
        platform::ui::Form::showEvent(event);
    }

private:
    // The answer is read after the hook has run, so whileOpen can still decide what this very call
    // returns.
    bool answer(const QString& call) {
        CallLog::add(this, call);
        if (whileOpen) whileOpen();
        return Answer();
    }
    QString domain_;
};

// Registers the recording views (over the plain stand-ins) and the recording dialogs.
struct RecordingForms {
    // registerAll and reset both walk this list, so a dialog name added here is registered and
    // removed alike.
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
            // The strings are captured by value because the creator runs long after this loop's
            // locals are gone.
            platform::ui::registerFormCreator(name, [name, list] { return new RecordingView(name, list); });
        }
        for (const QString& name : dialogs())
            platform::ui::registerFormCreator(name, [name] { return new RecordingDialog(name); });
    }
    // An empty creator takes each dialog name out again; the view creators stay as registerAll
    // left them. Answers go back to true and the texts to empty.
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
