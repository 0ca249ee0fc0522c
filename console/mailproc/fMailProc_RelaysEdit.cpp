/*
 * Edits the relay servers of one action line as a list of rows and rebuilds the line from them.
 * GetRelay loads the rows through pLoadRelays, runs the dialog and copies out the two strings that
 * cmdOk_Click prepared. The edition, fixed at construction, selects both the form in which the
 * list is read and the kind of rows shown, so the two have to agree.
 */
#include "fMailProc_RelaysEdit.h"

#include "RelayRows.h"

#include "console/foundation/ActionLineCodec.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IMailProcRelayEditor.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/RelayListCodec.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

RelayListCodec::Form formOf(fMailProc_RelaysEdit::Edition edition) {
    return edition == fMailProc_RelaysEdit::Edition::Newer ? RelayListCodec::Form::Newer
                                                           : RelayListCodec::Form::Older;
}

} // namespace

fMailProc_RelaysEdit::fMailProc_RelaysEdit(Edition edition, QWidget* parent)
    : EntryDialog(parent), edition_(edition) {
    setObjectName(newer() ? IMailProcRelayEditor::WindowName124 : IMailProcRelayEditor::WindowName);
    setWindowTitle(platform::ui::productName());

    // The newer editor edits one row at a time.
    rows_ =
        new RelayRows(newer() ? RelayRows::Edition::Newer : RelayRows::Edition::Older, newer(), false, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DialogKit::Banner(
        QStringLiteral("SMTP Relays"),
        QStringLiteral(
            "You can specify multiple servers that the messages should automatically be relayed through."),
        this, QStringLiteral("RELAY")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(11, 11, 11, 11);
    body->addWidget(rows_, 1);
    body->addWidget(DialogKit::Line(QStringLiteral("linButtons"), this));
    auto* buttons = new QHBoxLayout;
    DialogKit::AddOkCancel(this, buttons, QStringLiteral("&OK"), QStringLiteral("&Cancel"), cmdOk_,
                           cmdCancel_);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(newer() ? 570 : 420, 360);

    connect(cmdOk_, &QPushButton::clicked, this, &fMailProc_RelaysEdit::cmdOk_Click);
    CancelBy(cmdCancel_);
}

OrderedList* fMailProc_RelaysEdit::relays() const {
    return rows_->relays();
}

platform::comctl::ListView* fMailProc_RelaysEdit::lvRelay() const {
    return rows_->list();
}

QCheckBox* fMailProc_RelaysEdit::chkRelayRandom() const {
    return rows_->chkRelayRandom();
}

bool fMailProc_RelaysEdit::GetRelay(QString& sAction, QString& sDisplay) {
    // Unlike an editor that starts from the caller's text, this one starts from empty strings, so
    // Cancel hands back two empty ones.
    action_.clear();
    display_.clear();
    pLoadRelays(sAction);
    const Outcome outcome = Run();
    // The form may be gone at this point, so no member is read and the caller's strings stay
    // unchanged.
    if (outcome == Outcome::Unloaded) return false;
    sAction = action_;
    sDisplay = display_;
    return outcome == Outcome::Confirmed;
}

void fMailProc_RelaysEdit::pLoadRelays(const QString& sAction) {
    // Fields after the list are not kept: the line is rebuilt from the rows.
    const QString field = ActionLineCodec::Fields(sAction).value(1);
    // The lower-case preference is passed on for the older form alone; the newer one is read with
    // the default options. Preferences may be null, which counts as the preference being off.
    RelayListCodec::Options options;
    if (!newer())
        options.lowerCaseHosts = modStartup::Preferences && modStartup::Preferences->ForceLowerCase();
    rows_->Load(RelayListCodec::Read(field, formOf(edition_), options));
}

void fMailProc_RelaysEdit::cmdOk_Click() {
    // Confirming an empty list is a valid result: GetRelay then returns true with both strings
    // empty, which stands for dropping the entry. Any answer but Yes returns to the open dialog
    // with nothing stored.
    if (lvRelay()->count() == 0) {
        const auto answer = platform::ui::msgBox(
            QStringLiteral(
                "You have removed all servers.  This will remove the entry from the actions list.\n"
                "Are you sure you wish to continue?"),
            platform::ui::Buttons::YesNo, platform::ui::Icon::None);
        if (answer != platform::ui::Answer::Yes) return;
        action_.clear();
        display_.clear();
    } else {
        // The list text comes first because the action line is composed around it.
        display_ = rows_->Text();
        action_ = ActionLineCodec::EditorRelayLine(display_);
    }
    CloseAsConfirmed();
}
