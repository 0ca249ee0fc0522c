#pragma once

#include "console/foundation/EntryDialog.h"

#include <QString>

class ActionOptions;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// An RBL server and what the server does to a sender it lists (0 authentication required,
// 1 refuse and disconnect, minus n a delay of n seconds between commands).
class fConfig_RBL : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_RBL"};

    explicit fConfig_RBL(QWidget* parent = nullptr);

    // An empty `sServer` adds; otherwise the locked server box shows it and a delay is held to
    // 1..60 seconds. True when the user confirmed a valid host name; `sServer` is then trimmed
    // and `lAction` the chosen option's code.
    bool GetRBL(QString& sServer, qint32& lAction);

    QLineEdit* txtServer() const { return txtServer_; }
    ActionOptions* actions() const { return actions_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

protected:
    bool Accept() override;

private:
    QLabel* lblServer_;
    QLineEdit* txtServer_;
    QGroupBox* fraActions_;
    ActionOptions* actions_;
    QPushButton* cmdUpdate_;
};
