#pragma once

#include "console/foundation/EntryDialog.h"

class QLineEdit;
class QPushButton;

namespace platform::ui {
class PictureBox;
}

// "Add New Server Entry": asks for the name of a new server profile and adds it.
class fPhonebook_New : public EntryDialog {
    Q_OBJECT
public:
    explicit fPhonebook_New(QWidget* parent = nullptr);

    // Shows the dialog modally. True when a profile was added; sKey is then its key (the name
    // trimmed and lower-cased).
    bool AddEntry(QString& sKey);

    QLineEdit* txtProfile() const { return txtProfile_; }
    QPushButton* cmdAdd() const { return cmdAdd_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Add();

    platform::ui::PictureBox* picIcon_;
    QLineEdit* txtProfile_;
    QPushButton* cmdAdd_;
    QPushButton* cmdCancel_;

    QString key_;
};
