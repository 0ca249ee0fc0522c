#pragma once

#include "GoneEntry.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// What the mailbox views ask of the property windows of a mailbox ("fUser_InfoStd") and of a
// mailing list ("fUser_InfoML"), which are created by name through platform::ui's form factory.
class IUserProperties {
public:
    // The window names the form factory knows its editions by.
    static constexpr QLatin1String MailboxWindowName{"fUser_InfoStd"};
    static constexpr QLatin1String MailingListWindowName{"fUser_InfoML"};

    virtual ~IUserProperties() = default;
    // Shows the account's properties modally; true when the window changed the account. Both
    // names are in key form and must be held by the server object's collections.
    virtual bool ViewUser(const QString& sUserName, const QString& sDomain) = 0;
    // After ViewUser: true when a read or the removal found the account removed on the server
    // meanwhile (the user has been told), so its row goes.
    virtual bool Gone() const { return false; }
    // Then the account's domain (list-key form) when it was the domain that went; else empty.
    virtual QString GoneDomain() const { return {}; }
};

// What came of showing an account in its property window.
struct UserViewed {
    bool changed = false; // the window changed the account
    bool gone = false;    // the account (or its domain) was found removed on the server meanwhile
    QString goneDomain;   // then its domain (list-key form) when it was the domain that went
};

// Creates the property window of a mailbox or mailing list, shows the account in it (names in
// key form) and unloads it again. An account the window deleted, or found removed on the server,
// leaves every list that shows it, and with its domain the domain goes (GoneEntry). Events run
// meanwhile: the caller checks its own guard after.
inline UserViewed ViewUserIn(bool mailingList, const QString& sUserName, const QString& sDomain) {
    UserViewed viewed;
    const QPointer<QWidget> form = platform::ui::createForm(
        mailingList ? IUserProperties::MailingListWindowName : IUserProperties::MailboxWindowName);
    if (!form) return viewed;
    if (auto* window = dynamic_cast<IUserProperties*>(form.data())) {
        viewed.changed = window->ViewUser(sUserName, sDomain);
        viewed.gone = form && window->Gone();
        if (viewed.gone) viewed.goneDomain = window->GoneDomain();
    }
    if (form) platform::ui::unload(form);
    if (!viewed.goneDomain.isEmpty())
        GoneEntry::DropDomain(viewed.goneDomain);
    else if (viewed.gone || !GoneEntry::AccountHeld(sDomain, sUserName))
        GoneEntry::DropAccount(sDomain, sUserName);
    return viewed;
}
