#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IMailProcRelayEditor.h"

class OrderedList;
class QCheckBox;
class QPushButton;
class RelayRows;

namespace platform::comctl {
class ListView;
} // namespace platform::comctl

// The relay list editor: the servers of one "smtprelay" action line as rows, added, edited,
// removed and put in order, and the random-order choice. The newer edition
// (fMailProc_RelaysEdit124) reads and writes the newer list form with TLS use and outbound
// address; the older (fMailProc_RelaysEdit) the older form. Created for one GetRelay call and
// unloaded by the caller.
class fMailProc_RelaysEdit : public EntryDialog, public IMailProcRelayEditor {
    Q_OBJECT
public:
    enum class Edition { Older, Newer };
    explicit fMailProc_RelaysEdit(Edition edition, QWidget* parent = nullptr);

    // True on OK with the rebuilt line ("smtprelay" and the list, no CR LF) and the list alone;
    // both empty when every server was removed. False on Cancel, with both empty.
    bool GetRelay(QString& sAction, QString& sDisplay) override;

    // Fills the rows and the random choice from the line's second field (quotes or not); a
    // line without one opens an empty list.
    void pLoadRelays(const QString& sAction);

    Edition edition() const { return edition_; }
    OrderedList* relays() const;
    platform::comctl::ListView* lvRelay() const;
    QCheckBox* chkRelayRandom() const;
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    bool newer() const { return edition_ == Edition::Newer; }
    void cmdOk_Click();

    Edition edition_;
    RelayRows* rows_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QString action_;
    QString display_;
};
