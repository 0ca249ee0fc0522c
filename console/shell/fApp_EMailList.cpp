/*
 * Edits a list of addresses or domains that travels as one string with semicolons between the
 * entries. EditList splits the string into rows, sets the labels for the list type and runs the
 * dialog; on OK it joins the rows and writes them back. In between, Add checks an entry against
 * the type that EditList stored in listType_, and Remove or the Delete key takes rows out. The
 * type must therefore be set before the dialog runs. The caller's string stays untouched unless
 * the dialog is confirmed.
 */
#include "fApp_EMailList.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IEMailList.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// What each list type calls itself and accepts. Types without a row take anything.
struct ListType {
    const char* caption;
    const char* entryLabel;
    const char* listLabel;
    // These two flags say which checks an entry may pass; with both set, passing either one is
    // enough.
    bool addresses;
    bool domains;
    // Doubles as the switch for checking: null means that entries are taken unchecked, so a row
    // with checks needs a text here.
    const char* refusal;
};

// The position in this table is the type number: 0 for addresses, 1 for both, 2 for domains. Rows
// may not be reordered without changing the callers' numbers.
const ListType kTypes[] = {
    {"Email Address List Editor", "Email Address", "Email Address List", true, false,
     "Invalid email address."},
    {"Email Address and Domain List Editor", "Email Address or Domain Name",
     "Email Address and Domain Name List", true, true, "Invalid email address or domain name."},
    {"Domain List Editor", "Domain Name", "Domain Name List", false, true, "Invalid domain name."},
};
// Both flags are false, yet nothing is refused, because the missing refusal text lets accepts
// return before it looks at them.
const ListType kAnyType = {"E-Mail and Domain List Editor",
                           "Email Address or Domain",
                           "Email and Domain List",
                           false,
                           false,
                           nullptr};

const ListType& listTypeOf(qint32 type) {
    // Both ends are tested, so -1 and 3 get the unchecked type and never index outside the table.
    return type >= 0 && type < qint32(std::size(kTypes)) ? kTypes[type] : kAnyType;
}

bool accepts(const ListType& type, const QString& entry) {
    if (!type.refusal) return true;
    return (type.addresses && modGeneral::IsValidEmailAddress(entry, false)) ||
           (type.domains && modGeneral::IsValidDomainName(entry, false));
}

} // namespace

fApp_EMailList::fApp_EMailList(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IEMailList::WindowName);
    // A caption to start with; EditList replaces it with that of the actual type.
    setWindowTitle(QString::fromLatin1(kAnyType.caption));

    lblPrompt_ = new QLabel(this);
    lblPrompt_->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt_->setWordWrap(true);

    fraWindow_ = new QFrame(this);
    fraWindow_->setObjectName(QStringLiteral("fraWindow"));
    fraWindow_->setFrameShape(QFrame::StyledPanel);
    pbXPFix_ = new QWidget(fraWindow_);
    pbXPFix_->setObjectName(QStringLiteral("pbXPFix"));

    lblEMail_ = new QLabel(pbXPFix_);
    lblEMail_->setObjectName(QStringLiteral("lblEMail"));
    txtEMail_ = new QLineEdit(pbXPFix_);
    txtEMail_->setObjectName(QStringLiteral("txtEMail"));
    cmdEMailAdd_ = new QPushButton(QStringLiteral("&Add"), pbXPFix_);
    cmdEMailAdd_->setObjectName(QStringLiteral("cmdEMailAdd"));
    lblEMailList_ = new QLabel(pbXPFix_);
    lblEMailList_->setObjectName(QStringLiteral("lblEMailList"));
    lstEMail_ = new QListWidget(pbXPFix_);
    lstEMail_->setObjectName(QStringLiteral("lstEMail"));
    lstEMail_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list's key presses go through this form first, which is how Ctrl+A and Delete reach
    // eventFilter.
    lstEMail_->installEventFilter(this);
    cmdEMailDel_ = new QPushButton(QStringLiteral("&Remove"), pbXPFix_);
    cmdEMailDel_->setObjectName(QStringLiteral("cmdEMailDel"));

    auto* entry = new QGridLayout(pbXPFix_);
    entry->addWidget(lblEMail_, 0, 0, 1, 2);
    entry->addWidget(txtEMail_, 1, 0);
    entry->addWidget(cmdEMailAdd_, 1, 1);
    entry->addWidget(lblEMailList_, 2, 0, 1, 2);
    entry->addWidget(lstEMail_, 3, 0, 2, 1);
    entry->addWidget(cmdEMailDel_, 3, 1, Qt::AlignTop);
    auto* frame = new QVBoxLayout(fraWindow_);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(pbXPFix_);

    cmdOk_ = DialogKit::Button(QStringLiteral("OK"), QStringLiteral("cmdOk"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt_);
    layout->addWidget(fraWindow_, 1);
    DialogKit::AddButtonRow(layout, {cmdOk_, cmdCancel_});
    resize(420, 360);

    // Add is the default button, as on the wizard's target pages: Enter in the entry box adds
    // what was typed, and never ends the dialog with the typed entry left out of the list.
    setDefaultButton(cmdEMailAdd_);
    setCancelButton(cmdCancel_);

    connect(cmdEMailAdd_, &QPushButton::clicked, this, [this] { cmdEMailAdd_Click(); });
    connect(cmdEMailDel_, &QPushButton::clicked, this, [this] { cmdEMailDel_Click(); });
    // OK takes the rows only. Text still standing in the entry box is not added.
    connect(cmdOk_, &QPushButton::clicked, this, [this] { CloseAsConfirmed(); });
    CancelBy(cmdCancel_);
}

bool fApp_EMailList::EditList(QString& sList, const QString& sPrompt, int eListType) {
    lstEMail_->clear();
    // Splitting an empty string yields one empty part, which would put a blank row into the list.
    if (!sList.isEmpty())
        for (const QString& part : sList.split(u';'))
            lstEMail_->addItem(part.toLower().trimmed());

    const ListType& type = listTypeOf(eListType);
    lblPrompt_->setText(sPrompt);
    setWindowTitle(QString::fromLatin1(type.caption));
    lblEMail_->setText(QString::fromLatin1(type.entryLabel));
    lblEMailList_->setText(QString::fromLatin1(type.listLabel));
    // Kept for the Add clicks, which happen while RunModal below is still running.
    listType_ = eListType;

    // A cancelled dialog leaves here, before sList is written.
    if (!RunModal()) return false;
    QStringList entries;
    for (int i = 0; i < lstEMail_->count(); ++i)
        entries << lstEMail_->item(i)->text();
    // The blank after the semicolon is trimmed off again at the next edit. A list without rows
    // gives an empty string.
    sList = entries.join(QStringLiteral("; "));
    return true;
}

void fApp_EMailList::cmdEMailAdd_Click() {
    if (txtEMail_->text().isEmpty()) return;
    const ListType& type = listTypeOf(listType_);
    if (!accepts(type, txtEMail_->text().trimmed())) {
        // The refusal text cannot be null here, since accepts takes every entry of a type that has
        // none.
        platform::ui::warning(QString::fromLatin1(type.refusal));
        // The refused text stays, selected, so it can be corrected or typed over.
        txtEMail_->selectAll();
        txtEMail_->setFocus();
        return;
    }
    // There may be no preferences object; the entry then keeps its case as typed.
    const Configuration* preferences = modStartup::Preferences.get();
    if (preferences && preferences->ForceLowerCase()) txtEMail_->setText(txtEMail_->text().toLower());
    lstEMail_->addItem(txtEMail_->text().trimmed());
    // Emptied and focused again, so several entries can be typed one after another.
    txtEMail_->clear();
    txtEMail_->setFocus();
}

void fApp_EMailList::cmdEMailDel_Click() {
    // From the last to the first, so the rows still to go keep their places.
    for (int i = lstEMail_->count() - 1; i >= 0; --i)
        if (lstEMail_->item(i)->isSelected()) delete lstEMail_->takeItem(i);
}

bool fApp_EMailList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstEMail_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = platform::ui::keyCode(key);
        const int shift = platform::ui::shiftState(key->modifiers());
        // Ctrl must be the only modifier, so Ctrl+Shift+A goes on to the base class. Delete below
        // works with any modifier.
        if (code == 'A' && shift == platform::ui::shift::Ctrl) {
            lstEMail_->selectAll();
            // True ends the handling here; otherwise the list would act on the same key press as
            // well.
            return true;
        }
        if (code == platform::ui::vk::Delete) {
            cmdEMailDel_Click();
            return true;
        }
    }
    return EntryDialog::eventFilter(watched, event);
}
