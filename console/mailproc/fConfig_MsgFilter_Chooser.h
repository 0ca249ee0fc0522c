#pragma once

#include "IMessageFilterChooser.h"
#include "console/foundation/EntryDialog.h"

#include <QHash>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

// Picks one of the message filter files of the server's filters folder for a filter rule,
// showing each one's description from filterinfo.tab. Created for one GetFilterName call and
// unloaded by the caller.
class fConfig_MsgFilter_Chooser : public EntryDialog, public IMessageFilterChooser {
    Q_OBJECT
public:
    explicit fConfig_MsgFilter_Chooser(QWidget* parent = nullptr);

    bool GetFilterName(QString& FilterName) override;

    QComboBox* cmbFilterName() const { return cmbFilterName_; }
    QLineEdit* txtDescription() const { return txtDescription_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // The entries of filterinfo.tab: lower-cased file name to description, from lines of
    // exactly two fields.
    static QHash<QString, QString> DescriptionTable(const QString& text);

private:
    // Fills the combo and the description table from the server. False when a call failed, the
    // connection went or there is no message filter to choose.
    bool Fill();
    void pSelectFilterName(const QString& FilterName);
    void cmbFilterName_Click();

    QComboBox* cmbFilterName_;
    QLineEdit* txtDescription_;
    QPushButton* cmdUpdate_;
    QPushButton* cmdCancel_;
    QHash<QString, QString> descriptions_;
    bool filling_ = false;
};
