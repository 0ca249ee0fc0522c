#pragma once

#include "AccountTab.h"

#include "console/foundation/StaleEntry.h"

#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::comctl {
class ListView;
class PopupMenu;
} // namespace platform::comctl

// The Aliases tab of an account's property window: the further addresses that deliver into the
// mailbox or mailing list. Adding and removing reach the server at once; the window's OK and
// Cancel do not touch them.
class AliasesTab : public AccountTab {
    Q_OBJECT
public:
    // loadFailedText: the warning when the server refuses the listing (each window has its own).
    AliasesTab(IAccountTabHost& host, QString loadFailedText, QWidget* parent = nullptr);

    bool Load() override;
    QPushButton* DefaultButton() const override { return cmdAliasAdd_; }

    // "&Add Alias": the alias typed, in the account's domain or, as "name@domain", in another.
    void AddAlias();
    // "&Remove": the selected aliases, one by one.
    void RemoveAliases();

    QLineEdit* txtAlias() const { return txtAlias_; }
    QPushButton* cmdAliasAdd() const { return cmdAliasAdd_; }
    QPushButton* cmdAliasDel() const { return cmdAliasDel_; }
    platform::comctl::ListView* lvAliases() const { return lvAliases_; }
    platform::comctl::PopupMenu* mnuAliases() const { return mnuAliases_; }

    // A local part alone, or a local part and a domain joined by one "@" (wildcards allowed).
    static bool IsValidAlias(const QString& alias);

private:
    void AddRow(const QString& alias);
    // The alias of the row under `key` as this mailbox's: read again before it is removed.
    StaleEntry::Entry AliasEntry(const QString& key);
    // Whether the mailbox's aliases, as last read, hold the alias under `key`.
    bool AliasHeld(const QString& key) const;
    // The rows from the aliases as the console last read them; the selected row stays selected,
    // or else the first.
    void ShowAliases();
    void KeyDown(int& keyCode, int shift);
    void MouseUp(int button, QPoint pos);
    void MenuClick(int index);
    void ShowRowEntries(bool on);

    QString loadFailedText_;
    QLabel* lblAlias_;
    QLineEdit* txtAlias_;
    QLabel* lblCatchAll_;
    QPushButton* cmdAliasAdd_;
    QPushButton* cmdAliasDel_;
    platform::comctl::ListView* lvAliases_;
    platform::comctl::PopupMenu* mnuAliases_;
};
