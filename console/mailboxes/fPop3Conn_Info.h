#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/StaleRecord.h"

#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace cvcomm121 {
class IPopLnk;
}

namespace platform::ui {
class PictureBox;
}

// The review of one POP3 connector: its kind, what it does in plain sentences, and the switch
// that turns it on and off, the only thing stored from here. Created for one EditConnector call
// and unloaded by the caller.
class fPop3Conn_Info : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fPop3Conn_Info"};

    explicit fPop3Conn_Info(QWidget* parent = nullptr);

    // Shows the connector held under the row key `sKey` of the connector list; true only when
    // Update stored the switch on the server. A key the server object no longer holds shows
    // nothing and gives false.
    Q_INVOKABLE bool EditConnector(const QString& sKey);
    // True once Update found the connector removed on the server meanwhile (the user has been
    // told); the dialog has closed.
    bool Gone() const { return gone_; }

    // What a connector does, in sentences, from its local domain (with its kind mark), local
    // user, server text, remote user and option string.
    static QString ReviewText(const QString& localDomain, const QString& localUser, const QString& serverText,
                              const QString& remoteUser, const QString& options);

    QWidget* Banner() const { return Banner_; }
    QLabel* lblCaption() const { return lblCaption_; }
    QLabel* lblDescription() const { return lblDescription_; }
    QPlainTextEdit* txtReview() const { return txtReview_; }
    QCheckBox* chkEnabled() const { return chkEnabled_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void cmdUpdate_Click();
    // Shows the connector as the server object holds it, and notes what the review shows of it.
    void ShowConnector(const cvcomm121::IPopLnk& connector);
    static StaleRecord::Fields Shown(const cvcomm121::IPopLnk& connector);

    QWidget* Banner_;
    QLabel* lblCaption_;
    QLabel* lblDescription_;
    platform::ui::PictureBox* imgGroup_;
    QFrame* Line1_[3];
    QPlainTextEdit* txtReview_;
    QCheckBox* chkEnabled_;
    QPushButton* cmdUpdate_;
    QPushButton* cmdCancel_;

    QString key_;
    StaleRecord::Fields shown_; // what the review shows, as last read
    bool gone_ = false;
};
