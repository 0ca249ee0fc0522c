#pragma once

#include "Pop3Options.h"

#include <QString>

// What the main window's New commands ask of the dialogs and wizards that add an object, each
// created by name through platform::ui's form factory. Each shows its window modally and answers
// true once the object was created (or, for the search, a pattern was chosen).

// "fDomain_Add": on success Domain names the new domain in key form.
class IDomainAdd {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fDomain_Add"};

    virtual ~IDomainAdd() = default;
    virtual bool AddDomain() = 0;
    virtual QString Domain() const = 0;
};

// "fCustDomain_Info": an empty name adds a custom domain, else edits that one.
class ICustomDomainEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fCustDomain_Info"};

    virtual ~ICustomDomainEditor() = default;
    virtual bool EditCustom(const QString& sCustomDomain) = 0;
};

// What the add-mailbox and add-mailing-list dialogs share: the domain offered first, and on
// success the new account's domain and name in key form.
class IAccountAdd {
public:
    virtual ~IAccountAdd() = default;
    virtual void setDomain(const QString& domain) = 0;
    virtual QString Domain() const = 0;
    virtual QString Username() const = 0;
};

// "fUser_AddStd".
class IMailboxAdd {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fUser_AddStd"};

    virtual ~IMailboxAdd() = default;
    virtual bool AddUser() = 0;
};

// "fUser_AddMl".
class IMailingListAdd {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fUser_AddMl"};

    virtual ~IMailingListAdd() = default;
    virtual bool AddMailingList() = 0;
};

// "fPop3Conn_Wizard" and its editions.
class IPop3ConnectorWizard {
public:
    // The window name of an edition, as the form factory knows it.
    static QString WindowName(Pop3Options::Edition edition) {
        return QLatin1String("fPop3Conn_Wizard") + Pop3Options::EditionSuffix(edition);
    }

    virtual ~IPop3ConnectorWizard() = default;
    virtual bool GetConnector() = 0;
};

// "fUser_GoSearch": sSearch receives the chosen pattern.
class ISearchChooser {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fUser_GoSearch"};

    virtual ~ISearchChooser() = default;
    virtual bool ChooseSearch(QString& sSearch) = 0;
};

// "fImport_Mailbox", shown modeless: the domain the import offers first.
class IMailboxImport {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fImport_Mailbox"};

    virtual ~IMailboxImport() = default;
    virtual void setDomain(const QString& domain) = 0;
};
