#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IFilterRuleEditor.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ctxIPAddress;

// The editor of one message filter rule: the message filter to run (typed, or picked with the
// chooser), the sender and recipient patterns and the local and remote address with their
// prefix lengths. Created for one GetRule call and unloaded by the caller; it talks to no server
// itself.
class fConfig_MsgFilter_Rule : public EntryDialog, public IFilterRuleEditor {
    Q_OBJECT
public:
    explicit fConfig_MsgFilter_Rule(QWidget* parent = nullptr);

    bool GetRule(QString& Filter, QString& Sender, QString& Recipient, QString& LocalAddress,
                 QString& RemoteAddress) override;

    // The prefix length of a mask entry ("/24   (255.255.255.0)" gives 24).
    static int pGetPrefix(const QString& entry);

    void cmdFilter_Click();
    void cmdUpdate_Click();

    QLabel* lblCaption() const { return lblCaption_; }
    QLineEdit* txtFilter() const { return txtFilter_; }
    QPushButton* cmdFilter() const { return cmdFilter_; }
    QLineEdit* txtSender() const { return txtSender_; }
    QLineEdit* txtRecipient() const { return txtRecipient_; }
    ctxIPAddress* ipcLocalIP() const { return ipcLocalIP_; }
    QComboBox* cmbLocalSubnet() const { return cmbLocalSubnet_; }
    ctxIPAddress* ipcRemoteIP() const { return ipcRemoteIP_; }
    QComboBox* cmbRemoteSubnet() const { return cmbRemoteSubnet_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    // Puts "a.b.c.d/prefix" into an address box and its mask list; the mask stays on "/0" when
    // no entry has that prefix, and a text without "/" goes whole into the address box.
    static void pSelectPrefix(const QString& address, ctxIPAddress* box, QComboBox* masks);
    static QString AddressOf(const ctxIPAddress* box, const QComboBox* masks);

    QLabel* lblCaption_;
    QLineEdit* txtFilter_;
    QPushButton* cmdFilter_;
    QLineEdit* txtSender_;
    QLineEdit* txtRecipient_;
    ctxIPAddress* ipcLocalIP_;
    QComboBox* cmbLocalSubnet_;
    ctxIPAddress* ipcRemoteIP_;
    QComboBox* cmbRemoteSubnet_;
    QPushButton* cmdUpdate_;
    QPushButton* cmdCancel_;
};
