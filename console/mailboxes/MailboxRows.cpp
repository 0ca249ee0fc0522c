/*
 * Builds the rows of a mailbox list in one layout for all three kinds of account. AddUser and
 * AddCustom choose the key, icon, tag and kind text, and AddRow fills in the row. The security
 * mode and the lower-case preference are read when the row is made, so nothing here updates a row
 * when either changes later.
 */
#include "MailboxRows.h"

#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"

namespace MailboxRows {

namespace {

// Without an access security object this answers false, so passwords stay masked.
bool Unlocked() {
    return modStartup::AccessSecurity && modStartup::AccessSecurity->CurrentMode() == Security::Unlocked;
}

platform::comctl::ListItem* AddRow(platform::comctl::ListView& list, const QString& key, const QString& name,
                                   const QString& icon, const QString& tag, const QString& password,
                                   const QString& kind) {
    const int index = modGeneral::IconIndex(icon);
    platform::comctl::ListItem* row = list.addItem(key, DisplayName(name), index, index);
    row->setTag(tag);
    row->setText(1, QString());
    row->setText(2, QString());
    row->setText(3, password);
    row->setText(4, kind);
    return row;
}

} // namespace

QString PasswordText(const QString& password) {
    return Unlocked() ? password : PasswordMask;
}

QString DisplayName(const QString& key) {
    const QString name = modGeneral::FromListKey(key);
    // Without preferences names are lower-cased: "Bob" shows as "bob", while the row's key keeps
    // its case.
    const bool lower = !modStartup::Preferences || modStartup::Preferences->ForceLowerCase();
    return lower ? name.toLower() : name;
}

platform::comctl::ListItem* AddUser(platform::comctl::ListView& list, const QString& userName,
                                    const QString& userType, const QString& password) {
    if (userType == QLatin1String("U"))
        return AddRow(list, userName, userName, QStringLiteral("MAILBOX"), QStringLiteral("U-"),
                      PasswordText(password), QStringLiteral("Standard Mailbox"));
    if (userType == QLatin1String("M"))
        return AddRow(list, userName, userName, QStringLiteral("MAILINGLIST"), QStringLiteral("M-"),
                      PasswordText(password), QStringLiteral("Mailing List"));
    return nullptr;
}

platform::comctl::ListItem* AddCustom(platform::comctl::ListView& list, const QString& name) {
    // The ":" goes into the key only, so the custom mailbox "sales" and a standard one of that
    // name get different keys but the same shown text.
    return AddRow(list, QLatin1Char(':') + name, name, QStringLiteral("CUSTOMMAILBOX"), QStringLiteral("C-"),
                  Unlocked() ? QStringLiteral("N/A") : PasswordMask, QStringLiteral("Custom Mailbox"));
}

} // namespace MailboxRows
