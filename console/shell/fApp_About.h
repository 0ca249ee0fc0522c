#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QPushButton;

namespace platform::comctl {
class ListView;
}
namespace platform::ui {
class PictureBox;
}

// The about box: the product's name and build, and the versions of the files the console is
// delivered as. Modeless, and kept above every other window while it is open.
class fApp_About : public platform::ui::Form {
    Q_OBJECT
public:
    // The delivered files are looked up in `folder`, which is the program's own folder unless a
    // test gives another.
    explicit fApp_About(QWidget* parent = nullptr);
    explicit fApp_About(const QString& folder, QWidget* parent = nullptr);

    QLabel* lblProductName() const { return lblProductName_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* lblCopyright() const { return lblCopyright_; }
    QLabel* lblComments() const { return lblComments_; }
    platform::comctl::ListView* lvVersions() const { return lvVersions_; }
    QPushButton* cmdClose() const { return cmdClose_; }

private:
    void cmdClose_Click();

    platform::ui::PictureBox* pbAbout_;
    QLabel* lblProductName_;
    QLabel* lblVersion_;
    QLabel* lblCopyright_;
    QLabel* lblComments_;
    QLabel* Label1_;
    platform::comctl::ListView* lvVersions_;
    QPushButton* cmdClose_;
};
