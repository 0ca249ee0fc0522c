/*
 * Implements the command interface without any network: a command override turns its name and
 * arguments into one list and hands it to a private helper, which logs the joined text and picks
 * the answer. Answers are matched to calls purely by order, not by command, so a test must queue a
 * reply before the call that is to consume it, and an unexpected extra call shifts the replies
 * that follow. The log, the queue and the status values are public, so a test can set, read or
 * clear them between steps.
 */
#pragma once

#include "cvcomm121/ICommands.h"

#include <QString>
#include <QStringList>

// A stand-in for the protocol object that records every call ("DomainAdd|{2go.org}": the
// member and its arguments as passed, joined by "|") and answers from a script, so the object
// model's own rules can be tested without a server.
class ScriptedCommands : public cvcomm121::ICommands {
public:
    QStringList calls;
    // An empty string queued here is still a reply and is returned as such; the default steps in
    // when the list has no elements left.
    QStringList replies; // answered in order; when it runs dry, defaultReply
    QString defaultReply = QStringLiteral("+00000 OK\r\n");
    // Set by the test and handed back unchanged; commands do not alter it.
    bool executing = false;
    qint32 portStatus = 0;
    // Counts cancellations separately, because CancelProcess, like the two status getters, leaves
    // no entry in calls.
    int cancels = 0;

    void Script(const QString& reply) { replies << reply; }

    bool IsExecuting() const override { return executing; }
    qint32 PortStatus() const override { return portStatus; }
    void CancelProcess() override { ++cancels; }
    // Numbers and flags are logged as text, so Connect("h", 25, true) is recorded as
    // "Connect|h|25|1".
    QString Connect(const QString& a, qint32 p, bool k) override {
        return Call({"Connect", a, QString::number(p), k ? "1" : "0"});
    }
    // Leaving out the last argument still logs its separator: Login("u", "p") becomes
    // "Login|u|p|".
    QString Login(const QString& u, const QString& p, const QString& t = QString()) override {
        return Call({"Login", u, p, t});
    }
    // The method is logged as its numeric enum value, so renumbering the enum changes the expected
    // text.
    QString SendCustomCommand(const QString& c, cvcomm121::ParseMethods m) override {
        return Call({"SendCustomCommand", c, QString::number(m)});
    }
// The macros cover members taking one to three strings without defaults. #name logs the same
// spelling as the member it defines, and override makes the build fail if the interface's
// signature differs.
#define TW_CALL1(name)                                                                                       \
    QString name(const QString& a) override {                                                                \
        return Call({#name, a});                                                                             \
    }
#define TW_CALL2(name)                                                                                       \
    QString name(const QString& a, const QString& b) override {                                              \
        return Call({#name, a, b});                                                                          \
    }
#define TW_CALL3(name)                                                                                       \
    QString name(const QString& a, const QString& b, const QString& c) override {                            \
        return Call({#name, a, b, c});                                                                       \
    }
    TW_CALL3(AliasAdd)
    TW_CALL2(AliasDel)
    TW_CALL2(AliasDomainAdd)
    TW_CALL1(AliasDomainDel)
    QString AliasDomainList(const QString& a = "*", const QString& b = "*") override {
        return Call({"AliasDomainList", a, b});
    }
    // Members with defaults are written out because the macros cannot carry them. C++ takes
    // default arguments from the static type of the call, so these apply to calls made on this
    // class, while calls through ICommands use the defaults declared there.
    QString AliasList(const QString& a = "*", const QString& b = "*", const QString& c = "*") override {
        return Call({"AliasList", a, b, c});
    }
    TW_CALL1(CfgFileGet)
    TW_CALL2(CfgFileSet)
    TW_CALL1(CustDomDel)
    TW_CALL1(CustDomGet)
    QString CustDomList() override {
        return Call({"CustDomList"});
    }
    TW_CALL2(CustDomSet)
    TW_CALL1(DomainAdd)
    TW_CALL1(DomainDel)
    QString DomainList(const QString& a = "*") override {
        return Call({"DomainList", a});
    }
    TW_CALL1(Etrn)
    TW_CALL2(ExternalAliasAdd)
    TW_CALL1(ExternalAliasDelete)
    TW_CALL1(ExternalAliasList)
    TW_CALL2(FileList)
    TW_CALL3(FrozDel)
    TW_CALL3(FrozGetLog)
    TW_CALL3(FrozGetMsg)
    QString FrozList() override {
        return Call({"FrozList"});
    }
    TW_CALL3(FrozSubmit)
    QString MlUserAdd(const QString& a, const QString& b, const QString& c, const QString& d = "R") override {
        return Call({"MlUserAdd", a, b, c, d});
    }
    TW_CALL3(MlUserDel)
    TW_CALL2(MlUserList)
    QString NoOp() override {
        return Call({"NoOp"});
    }
    QString PopLnkAdd(const QString& a, const QString& b, const QString& c, const QString& d,
                      const QString& e, const QString& f = "CLR") override {
        return Call({"PopLnkAdd", a, b, c, d, e, f});
    }
    QString PopLnkDel(const QString& a, const QString& b, const QString& c, const QString& d) override {
        return Call({"PopLnkDel", a, b, c, d});
    }
    QString PopLnkEnable(const QString& a, const QString& b, const QString& c, const QString& d,
                         qint16 e = 1) override {
        // With the default this ends in "|1", so enabling and disabling differ in the log.
        return Call({"PopLnkEnable", a, b, c, d, QString::number(e)});
    }
    TW_CALL2(PopLnkList)
    QString Quit() override {
        return Call({"Quit"});
    }
    QString UserAdd(const QString& a, const QString& b, const QString& c, const QString& d = "U") override {
        return Call({"UserAdd", a, b, c, d});
    }
    TW_CALL3(UserAuth)
    TW_CALL2(UserDel)
    TW_CALL2(UserGetMProc)
    QString UserList(const QString& a = "*", const QString& b = "*") override {
        return Call({"UserList", a, b});
    }
    TW_CALL3(UserPasswd)
    QVariant UserSetMProc(const QString& a, const QString& b, const QString& c) override {
        return Call({"UserSetMProc", a, b, c});
    }
    TW_CALL2(UserStat)
    TW_CALL2(UserVars)
    TW_CALL3(UserVarsDel)
    QString UserVarsSet(const QString& a, const QString& b, const QString& c, const QString& d) override {
        return Call({"UserVarsSet", a, b, c, d});
    }
#undef TW_CALL1
#undef TW_CALL2
#undef TW_CALL3

private:
    // The common end of every logged command: it records first, then answers, so calls also holds
    // commands whose scripted reply is a failure.
    QString Call(const QStringList& call) {
        // Nothing is escaped: an argument containing "|" looks like two, and a null argument looks
        // the same as an empty one. Empty arguments keep their place, as in "PopLnkList||".
        calls << call.join(u'|');
        return replies.isEmpty() ? defaultReply : replies.takeFirst();
    }
};
