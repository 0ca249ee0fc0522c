#pragma once

#include "console/foundation/IFilterLineEditor.h"
#include "console/foundation/IFilterRuleEditor.h"
#include "console/foundation/IMessageFilterEditor.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "console/settings/IExtAuthEditor.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

// Stand-ins of the settings editor's entry dialogs that the list pages open through an
// interface: each call takes the next scripted answer and notes what it was given. A test clears
// `answers` and `given` before it scripts them.

struct LineAnswer {
    QString sAction, sDisplay;
    bool ok = true;
};
class FilterLineStandIn : public platform::ui::Form, public IFilterLineEditor {
public:
    static inline std::deque<LineAnswer> answers;
    static inline QStringList given;
    bool GetFilter(QString& sAction, QString& sDisplay, bool bWLEX) override {
        given << sAction + "|" + sDisplay + "|" + (bWLEX ? "wlex" : "-");
        if (answers.empty()) return false;
        const LineAnswer a = answers.front();
        answers.pop_front();
        if (!a.ok) return false;
        sAction = a.sAction;
        sDisplay = a.sDisplay;
        return true;
    }
};

// The message filter editor's stand-in writes the filter's file into "/filters" on OK, as the
// real one does.
struct FilterAnswer {
    QString name, description;
    bool ok = true;
};
class MessageFilterStandIn : public platform::ui::Form, public IMessageFilterEditor {
public:
    static inline std::deque<FilterAnswer> answers;
    static inline QStringList given;
    bool GetFilter(QString& FileName, QString& Description) override {
        given << FileName + "|" + Description;
        if (answers.empty()) return false;
        const FilterAnswer a = answers.front();
        answers.pop_front();
        if (!a.ok) return false;
        const QString file = (FileName.isEmpty() ? a.name.trimmed().toLower() + ".tab" : FileName);
        if (ServerConnection::Current().Operations()->FileWrite(
                file, "/filters", "\"c:\\filters\\check.exe\"\r\n") != ServerResult::Done)
            return false;
        FileName = FileName.isEmpty() ? a.name : FileName.chopped(4);
        Description = a.description;
        return true;
    }
};

struct RuleAnswer {
    QString filter, sender, recipient, local, remote;
    bool ok = true;
};
class RuleStandIn : public platform::ui::Form, public IFilterRuleEditor {
public:
    static inline std::deque<RuleAnswer> answers;
    static inline QStringList given;
    bool GetRule(QString& Filter, QString& Sender, QString& Recipient, QString& LocalAddress,
                 QString& RemoteAddress) override {
        given << QStringList{Filter, Sender, Recipient, LocalAddress, RemoteAddress}.join('|');
        if (answers.empty()) return false;
        const RuleAnswer a = answers.front();
        answers.pop_front();
        if (!a.ok) return false;
        Filter = a.filter;
        Sender = a.sender;
        Recipient = a.recipient;
        LocalAddress = a.local;
        RemoteAddress = a.remote;
        return true;
    }
};

// The external authentication dialog's stand-in: the line the user leaves, or none for Cancel.
class ExtAuthStandIn : public platform::ui::Form, public IExtAuthEditor {
public:
    static inline std::deque<std::optional<QString>> answers;
    static inline QStringList given;
    bool GetMethod(QString& Method) override {
        given << Method;
        if (answers.empty()) return false;
        const std::optional<QString> answer = answers.front();
        answers.pop_front();
        if (!answer) return false;
        Method = *answer;
        return true;
    }
};
