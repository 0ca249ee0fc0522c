#pragma once

#include "console/foundation/EntryDialog.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A header tag that POP3 fetched messages are scanned for, with "+" in front when scanning
// stops at it.
class fConfig_HdrTag : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_HdrTag"};

    explicit fConfig_HdrTag(QWidget* parent = nullptr);

    // An empty `sHeader` adds; otherwise the locked box shows the header without its "+" and
    // the stop box says whether it had one. True when the user confirmed a valid header name;
    // `sHeader` is then "+" (when the stop box is checked) and the box's text trimmed.
    bool HeaderGet(QString& sHeader);

    QLineEdit* txtHeader() const { return txtHeader_; }
    QCheckBox* chkStopScan() const { return chkStopScan_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

protected:
    bool Accept() override;

private:
    QLabel* lblHeader_;
    QLineEdit* txtHeader_;
    QCheckBox* chkStopScan_;
    QPushButton* cmdUpdate_;
};
