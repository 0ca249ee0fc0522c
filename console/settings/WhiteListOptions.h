#pragma once

#include <QObject>

class QCheckBox;
class QVBoxLayout;
class QWidget;

// The three things a white list entry can waive, as check boxes (all clear at first): the IP
// based checks (chkWhiteList), the SSL requirements (chkEaseTLS) and the reverse DNS lookups
// (chkRDNS). An entry must waive at least one.
class WhiteListOptions : public QObject {
    Q_OBJECT
public:
    explicit WhiteListOptions(QWidget* parent);

    QVBoxLayout* layout() const { return layout_; }

    void Show(bool bWhiteList, bool bEaseTLS, bool bRDNS);
    void Read(bool& bWhiteList, bool& bEaseTLS, bool& bRDNS) const;
    bool AnyChecked() const;

    QCheckBox* chkWhiteList() const { return chkWhiteList_; }
    QCheckBox* chkEaseTLS() const { return chkEaseTLS_; }
    QCheckBox* chkRDNS() const { return chkRDNS_; }

private:
    QCheckBox* chkWhiteList_;
    QCheckBox* chkEaseTLS_;
    QCheckBox* chkRDNS_;
    QVBoxLayout* layout_;
};
