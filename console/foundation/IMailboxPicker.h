#pragma once

#include <QString>

// The mailbox picker (fUser_Select) as windows of other areas ask it, created by name through the
// form factory.
class IMailboxPicker {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fUser_Select"};

    virtual ~IMailboxPicker() = default;
    // Shows the server's accounts of ViewStyle (0 mailboxes, 1 mailing lists, 2 both) under
    // Caption, leaving out Exclude and the accounts the access security hides. True with the
    // ticked addresses in MailList, each followed by ";" and without key braces.
    virtual bool GetList(const QString& Caption, qint32 ViewStyle, QString& MailList,
                         const QString& Exclude) = 0;
};
