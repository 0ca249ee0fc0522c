#pragma once

#include "console/foundation/IEMailList.h"
#include "console/foundation/IMailProcCommandEditor.h"
#include "console/foundation/IMailProcFilterEditor.h"
#include "console/foundation/IMailProcRelayEditor.h"
#include "console/foundation/IMailProcWizard.h"
#include "platform/ui/FormFactory.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

// Scripted stand-ins for the windows of other subsystems that the domain windows open by name:
// each records what it was given and answers from its script.
namespace standin {

// One answer of an editor: whether it was confirmed, and the line and display it hands back.
struct EditorAnswer {
    bool ok = false;
    QString action;
    QString display;
};

struct Editors {
    QStringList given; // "<window>: <sAction or list>" per call, in order
    // The wizard's answer (ok, lines) and whether it was asked for the mailbox choice.
    EditorAnswer wizard;
    QList<bool> wizardMailboxSave;
    EditorAnswer editor;              // command, filter and relay editors
    std::optional<QString> emailList; // the address list editor; nullopt cancels
    QList<qint32> emailListTypes;
};

class Wizard : public QWidget, public IMailProcWizard {
public:
    explicit Wizard(Editors& e) : e_(e) {}
    bool GetAction(QString& sAction, bool bMailboxSave) override {
        e_.given << objectName() + ": " + sAction;
        e_.wizardMailboxSave << bMailboxSave;
        if (e_.wizard.ok) sAction = e_.wizard.action;
        return e_.wizard.ok;
    }
    Editors& e_;
};

class LineEditor : public QWidget,
                   public IMailProcCommandEditor,
                   public IMailProcFilterEditor,
                   public IMailProcRelayEditor {
public:
    explicit LineEditor(Editors& e) : e_(e) {}
    bool GetCommand(QString& a, QString& d) override { return answer(a, d); }
    bool GetFilter(QString& a, QString& d) override { return answer(a, d); }
    bool GetRelay(QString& a, QString& d) override { return answer(a, d); }
    bool answer(QString& sAction, QString& sDisplay) {
        e_.given << objectName() + ": " + sAction;
        if (!e_.editor.ok) return false;
        sAction = e_.editor.action;
        sDisplay = e_.editor.display;
        return true;
    }
    Editors& e_;
};

class EMailList : public QWidget, public IEMailList {
public:
    explicit EMailList(Editors& e) : e_(e) {}
    bool EditList(QString& sList, const QString&, int eListType) override {
        e_.given << objectName() + ": " + sList;
        e_.emailListTypes << eListType;
        if (!e_.emailList) return false;
        sList = *e_.emailList;
        return true;
    }
    Editors& e_;
};

// Registers every stand-in editor for the life of the object.
class Registered {
public:
    explicit Registered(Editors& e) {
        for (const char* name : {"fMailProc_Wizard124", "fMailProc_Wizard"})
            add(name, [&e] { return new Wizard(e); });
        for (const char* name :
             {"fMailProc_CmdEdit", "fMailProc_FilterEdit", "fMailProc_RelaysEdit124", "fMailProc_RelaysEdit"})
            add(name, [&e] { return new LineEditor(e); });
        add("fApp_EMailList", [&e] { return new EMailList(e); });
    }
    ~Registered() {
        for (const QString& name : names_)
            platform::ui::registerFormCreator(name, {});
    }

private:
    void add(const char* name, platform::ui::FormCreator creator) {
        names_ << QLatin1String(name);
        platform::ui::registerFormCreator(QLatin1String(name), std::move(creator));
    }
    QStringList names_;
};

} // namespace standin
