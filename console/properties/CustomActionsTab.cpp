#include "CustomActionsTab.h"

#include "MailboxActionKinds.h"

#include "console/foundation/CustomActionList.h"
#include "console/foundation/CustomActionStore.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerFileCheck.h"
#include "console/foundation/UnsentUploads.h"
#include "console/foundation/modGeneral.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CustomActionsTab::CustomActionsTab(IAccountTabHost& host, QString loadFailedText, QWidget* parent)
    : AccountTab(host, parent), loadFailedText_(std::move(loadFailedText)) {
    setObjectName(QStringLiteral("pbTabActions"));
    actions_ = new CustomActionList(MailboxActionKinds(), this);
    // The wizard's last choice saves to the account's mailbox.
    actions_->setMailboxSave(true);
    store_ = std::make_unique<CustomActionStore>(*this, *actions_);
    actions_->setKeyInfix(QString());
    actions_->setRemoveNeedsSelection(true);
    actions_->setReloadOffered(true);
    actions_->lvActions()->column(1)->setWidth(3674.83);
    actions_->mnuActions()->item(QStringLiteral("mnuActionsNew"))->setCaption(QStringLiteral("&New Action"));
    actions_->cmdActionDelete()->setObjectName(QStringLiteral("cmdActionDel"));
    actions_->cmdActionUp()->setObjectName(QStringLiteral("cmdUp"));
    actions_->cmdActionDown()->setObjectName(QStringLiteral("cmdDown"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(actions_);
    connect(actions_, &CustomActionList::reloadRequested, this, [this] { Load(); });
}

CustomActionsTab::~CustomActionsTab() = default;

QPushButton* CustomActionsTab::DefaultButton() const {
    return actions_->cmdActionAdd();
}

bool CustomActionsTab::Load() {
    // A running operation keeps the rows as they are, without a word.
    if (ServerConnection::Current().IsBusy()) return false;
    const QString domain = Host().Domain();
    const QString account = Host().Account();
    const platform::ui::FormGuard guard(this);
    // An account without the file reads as one without actions.
    const CallAnswer answer = Call([&](ICommands& c) { return c.MProcGet(domain, account, true); });
    if (!guard || answer.Lost()) return false;
    const auto user = answer.Done() ? MailboxObjects::User(domain, account) : nullptr;
    if (!user) {
        // A read that found the account removed meanwhile has said so; one box is enough.
        if (!answer.Gone()) platform::ui::warning(loadFailedText_);
        return false;
    }
    // Each line of the text ends with CR LF.
    const QString text = user->MailProc();
    store_->Loaded(text, CustomActionCodec::Lines(text));
    return true;
}

void CustomActionsTab::PlanSave(PartialSave& save) const {
    if (actions_->Changed()) save.Plan(ChangeName());
}

QString CustomActionsTab::ChangeName() const {
    return UnsentUploads::Upload{UnsentUploads::Upload::Kind::MailProc, Host().Account(), Host().Domain(), {}}
        .Shown();
}

ServerResult CustomActionsTab::Save() {
    PartialSave save;
    return Save(save);
}

ServerResult CustomActionsTab::Save(PartialSave& save) {
    const QString domain = Host().Domain();
    const QString account = Host().Account();
    const CustomActionStore::Target target{
        ChangeName(),
        ServerFileCheck::ThroughObject(
            QStringLiteral("The file mailproc.tab of ") + modGeneral::FromListKey(account) +
                QLatin1Char('@') + modGeneral::FromListKey(domain),
            {}, [&] { return Call([&](ICommands& c) { return c.MProcGet(domain, account, true); }).result; },
            [&]() -> ServerFileCheck::Content {
                const auto user = MailboxObjects::User(domain, account);
                if (!user) return std::nullopt;
                return user->MailProc();
            }),
        [&](const QString& text) {
            return Call([&](ICommands& c) { return c.MProcSave(domain, account, text); }).result;
        },
        {}};
    const CustomActionStore::Outcome outcome = store_->Store(save, target);
    if (outcome == CustomActionStore::Outcome::Unchanged && Lost()) return ServerResult::Lost;
    return CustomActionStore::Result(outcome);
}
