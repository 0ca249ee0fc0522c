#pragma once

#include <QString>

class ParentViews;
class fApp_Parent;

// The main window's new-object commands: each opens the dialog of its kind by window name and,
// when the dialog created the object, brings a loaded list view up to date. Also the import
// wizard, the mailbox search dialog and the NEW button's remembered kind.
class ParentNewObjects {
public:
    ParentNewObjects(fApp_Parent& window, ParentViews& views);

    void NewDomain();
    void NewCustomDomain();
    void NewMailbox();
    void NewMailingList();
    void NewCustomMailbox();
    void NewPop3Connector();
    void NewPop3Connector124();
    void NewPop3Connector125();
    void ImportMailboxes(const QString& domain);
    void SearchMailboxes();
    void NewFromToolbar();

private:
    // The mailbox and mailing-list commands: the dialog's window, the row's
    // kind and the texts that differ.
    void NewAccount(const QString& dialogName, bool mailingList);
    // The new row of an account in the mailbox view, re-sorted, scrolled to and selected.
    void AddMailboxRow(const QString& key, const QString& name, const char* icon, const QString& tag,
                       const QString& password, const QString& type);
    // The connector wizard of one edition.
    void RunConnectorWizard(const QString& wizardName);

    fApp_Parent& window_;
    ParentViews& views_;
};
