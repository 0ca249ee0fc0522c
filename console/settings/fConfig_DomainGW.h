#pragma once

#include "IDomainRouting.h"
#include "console/foundation/EntryDialog.h"

class OrderedList;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::comctl {
class ListView;
} // namespace platform::comctl

// "Explicit Domain Routing": one entry of the SMTP gateway file, a domain or domain pattern and
// the domain gateways its mail passes through, in order. Rows are keyed by the gateway name, so
// a name stands in the list once. Created for one GetRouting call and unloaded by the caller.
class fConfig_DomainGW : public EntryDialog, public IDomainRouting {
    Q_OBJECT
public:
    explicit fConfig_DomainGW(QWidget* parent = nullptr);

    // An empty Domain adds an entry (the gateways handed in are not read); otherwise the domain
    // is shown locked and Gateways ("@gw1,@gw2") read into the rows, each name lower-cased, a
    // part that is not "@" and a name dropped and a name met again skipped. True on "&Add" or
    // "&Update" once the checks passed; Domain is then the trimmed domain and Gateways the rows
    // as "@a,@b" in list order. On false both are left as they were.
    bool GetRouting(QString& Domain, QString& Gateways) override;

    // The one-line input dialog, asked once; `value` as it hands it back.
    static bool pInputBox(const QString& description, const QString& title, const QString& initial,
                          qint32 mode, qint32 flags, const QString& valueName, QString& value);

    void cmdGatewayNew_Click();
    void cmdGatewayEdit_Click();
    void cmdGatewayRemove_Click();

    QLabel* lblDomain() const { return lblDomain_; }
    QLineEdit* txtDomain() const { return txtDomain_; }
    OrderedList* gateways() const { return gateways_; }
    platform::comctl::ListView* lvGateway() const;
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

protected:
    bool Accept() override;

private:
    // Asks for a gateway name in `mode` starting from `initial`; true with the answer.
    bool AskGateway(const QString& initial, qint32 mode, QString& name);

    QLabel* lblDomain_;
    QLineEdit* txtDomain_;
    OrderedList* gateways_;
    QPushButton* cmdUpdate_;
};
