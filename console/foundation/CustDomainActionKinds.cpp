/*
 * Narrows the shared domain action table by one kind and sets up an action list for names that own
 * no mailbox. Both tables are built on first use and returned by reference, so they last until the
 * program ends. The factory puts the first table into the list but does not install the prefixes.
 */
#include "CustDomainActionKinds.h"

#include "CustomActionList.h"
#include "DomainActionKinds.h"

#include "platform/comctl/PopupMenu.h"

const CustomActionKinds& CustDomainActionKinds() {
    static const CustomActionKinds kinds = DomainActionKindsWithout(QStringLiteral("mailbox"));
    return kinds;
}

const QHash<QString, QString>& CustDomainNewRowPrefixes() {
    // "redirect" and "smtprelay" share "RE-"; the list's running row number keeps their keys
    // apart.
    static const QHash<QString, QString> prefixes{{QStringLiteral("redirect"), QStringLiteral("RE-")},
                                                  {QStringLiteral("lredirect"), QStringLiteral("FW-")},
                                                  {QStringLiteral("smtp"), QStringLiteral("SM-")},
                                                  {QStringLiteral("external"), QStringLiteral("EX-")},
                                                  {QStringLiteral("filter"), QStringLiteral("FL-")},
                                                  {QStringLiteral("smtprelay"), QStringLiteral("RE-")}};
    return prefixes;
}

CustomActionList* NewCustomAliasActions(QWidget* parent) {
    auto* actions = new CustomActionList(CustDomainActionKinds(), parent);
    actions->setMailboxSave(false);
    actions->setOlderEditors(true);
    actions->setRemoveNeedsSelection(true);
    // An explicit false, unlike leaving it unset, makes the list hide Reload whenever its menu
    // opens.
    actions->setReloadOffered(false);
    actions->mnuActions()->item(QStringLiteral("mnuActionsNew"))->setCaption(QStringLiteral("&New Action"));
    return actions;
}
