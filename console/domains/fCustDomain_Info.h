#pragma once

#include "console/foundation/CustomActionSave.h"
#include "console/foundation/EntryDialog.h"
#include "console/foundation/INewObjectDialogs.h"

#include <memory>

class CustomActionList;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class PictureBox;
}

// Adds a custom domain to the server or edits one: its name and its list of custom actions.
// A custom domain exists only while it has actions: saving an empty list deletes it.
class fCustDomain_Info : public EntryDialog, public ICustomDomainEditor {
    Q_OBJECT
public:
    explicit fCustDomain_Info(QWidget* parent = nullptr);

    // An empty name adds a custom domain; any other (in key form, "*" for the unnamed one)
    // edits it. Shows the dialog modally; true when the server added, saved or deleted it.
    Q_INVOKABLE bool EditCustom(const QString& sCustomDomain) override;
    // Loads the custom domain's lines into the rows; false when they could not be read.
    bool LoadActions();
    // True once a load, or OK, found the custom domain gone from the server (removed meanwhile
    // by another administrator): the administrator was told once, the window has closed, and
    // the caller's list, whose collection was read again, no longer holds it.
    bool Gone() const { return gone_; }

    QLineEdit* txtCustDomain() const { return txtCustDomain_; }
    // The name in key form ("Tag" of the name box).
    QString Tag() const { return Tag_; }
    CustomActionList* actions() const { return actions_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    bool CheckName();
    // After a load that brought no lines: reads the list of custom domains again and tells
    // whether the server still has this one. `tell` says so to the administrator when it is
    // gone. A lost connection closes the dialog.
    bool StillOnServer(bool tell);
    // Reads the list of custom domains again before a new one is added; false when it could not
    // be read (the administrator was told, or the connection was lost and the dialog closed).
    bool ListedAgain();
    // OK found the custom domain removed on the server meanwhile (the administrator was told):
    // the list is read again for the caller, and the window closes.
    void CloseAsGone();
    void cmdOk_Click();
    void warn(const QString& text);

    platform::ui::PictureBox* pbIcon_;
    QLabel* lblCustDomain_;
    QLineEdit* txtCustDomain_;
    CustomActionList* actions_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QString Tag_;
    std::unique_ptr<CustomActionSave> actionSave_; // OK's decision, measured against the last load
    bool updateMode_ = false;
    bool lost_ = false; // the connection went while the window loaded
    bool gone_ = false;
};
