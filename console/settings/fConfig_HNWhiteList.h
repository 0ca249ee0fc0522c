#pragma once

#include "console/foundation/EntryDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class WhiteListOptions;

// A white list host name: a partial or full host name (kept in lower case) and what the entry
// waives, one of three at least.
class fConfig_HNWhiteList : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_HNWhiteList"};

    explicit fConfig_HNWhiteList(QWidget* parent = nullptr);

    // An empty `sHost` adds; otherwise the locked box shows it. True when the user confirmed;
    // `sHost` is then the box's text trimmed and in lower case, the booleans the boxes' states.
    bool GetHostname(QString& sHost, bool& bWhiteList, bool& bEaseTLS, bool& bRDNS);

    QLineEdit* txtHostname() const { return txtHostname_; }
    WhiteListOptions* options() const { return options_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

protected:
    bool Accept() override;

private:
    QLabel* lblHostname_;
    QLineEdit* txtHostname_;
    WhiteListOptions* options_;
    QPushButton* cmdUpdate_;
};
