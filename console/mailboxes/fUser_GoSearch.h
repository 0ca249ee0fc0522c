#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/INewObjectDialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "New Mail box Search": asks for a search pattern. While it stays loaded it offers the last
// pattern accepted.
class fUser_GoSearch : public EntryDialog, public ISearchChooser {
    Q_OBJECT
public:
    explicit fUser_GoSearch(QWidget* parent = nullptr);

    // Shows the dialog modally; true with the accepted pattern in sSearch after OK, false after
    // Cancel or the close box.
    Q_INVOKABLE bool ChooseSearch(QString& sSearch) override;

    QLineEdit* txtSearch() const { return txtSearch_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void cmdOk_Click();

    QLineEdit* txtSearch_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QString accepted_;
};
