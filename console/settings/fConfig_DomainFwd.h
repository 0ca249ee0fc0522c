#pragma once

#include "IDomainForward.h"
#include "console/foundation/EntryDialog.h"

#include "console/foundation/RelayList.h"

class OrderedList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::comctl {
class ListItem;
class ListView;
} // namespace platform::comctl

// "Domain Forwarding": one entry of the SMTP forwarding file, a domain or domain pattern and the
// mail exchangers its mail is sent through, in order or in random order. The newer edition
// (fConfig_DomainFwd124) reads and writes the newer relay list form with TLS use and outbound
// address and asks through fConfig_ServerEditTLS; the older (fConfig_DomainFwd) the older form,
// host and port only, through fConfig_ServerEdit. Rows are keyed by host, so a host stands in
// the list once. Created for one GetDomainForward call and unloaded by the caller.
class fConfig_DomainFwd : public EntryDialog, public IDomainForward {
    Q_OBJECT
public:
    enum class Edition { Older, Newer };
    explicit fConfig_DomainFwd(Edition edition, QWidget* parent = nullptr);

    static QString FormName(Edition edition);

    // An empty Domain adds an entry (the list handed in is not read); otherwise the domain is
    // shown locked and Relays read into the rows, an entry of one character or a host met again
    // skipped. True on "&Add" or "&Update" once the checks passed; Domain is then the trimmed
    // domain and Relays the rows written in the edition's form. On false both are left as they
    // were.
    bool GetDomainForward(QString& Domain, QString& Relays) override;

    void cmdMXServerNew_Click();
    void cmdMXServerEdit_Click();
    void cmdMXServerRemove_Click();

    Edition edition() const { return edition_; }
    QLabel* lblDomain() const { return lblDomain_; }
    QLineEdit* txtDomain() const { return txtDomain_; }
    OrderedList* servers() const { return servers_; }
    platform::comctl::ListView* lvMXServer() const;
    QCheckBox* chkRandom() const { return chkRandom_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

protected:
    bool Accept() override;

private:
    bool newer() const { return edition_ == Edition::Newer; }
    void ShowRow(platform::comctl::ListItem* item, const RelayList::Entry& entry);
    RelayList::Entry EntryOf(const platform::comctl::ListItem* item) const;
    // Opens the edition's mail exchanger dialog on `entry`; true on OK with the entry as the
    // dialog handed it back, the port as its decimal text.
    bool AskServer(RelayList::Entry& entry);

    Edition edition_;
    QLabel* lblDomain_;
    QLineEdit* txtDomain_;
    OrderedList* servers_;
    QCheckBox* chkRandom_;
    QPushButton* cmdUpdate_;
};
