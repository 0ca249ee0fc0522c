#include "fUser_Select.h"

#include "ServerCall.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/Security.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/TreeView.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MousePointer.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

using platform::comctl::TreeNode;
using platform::comctl::TreeView;

namespace {

const QString kDomainTag = QStringLiteral("domain");

// An address as the picker compares it with the one to leave out: without key braces, in lower
// case (the search gives "{2024}" for a list named "2024", and names as they were created).
QString comparable(QString address) {
    address.remove(u'{');
    address.remove(u'}');
    return address.toLower();
}

} // namespace

fUser_Select::fUser_Select(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(QStringLiteral("fUser_Select"));

    tvUsers_ = new TreeView(this);
    tvUsers_->setObjectName(QStringLiteral("tvUsers"));
    tvUsers_->setCheckboxes(true);
    fApp_Icons& icons = fApp_Icons::instance();
    tvUsers_->setImageList(modStartup::AlphaIcons ? &icons.imlA16() : &icons.imlS16());

    cmdAdd_ = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd_->setObjectName(QStringLiteral("cmdAdd"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    setCancelButton(cmdCancel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAdd_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvUsers_, 1);
    layout->addLayout(buttons);
    resize(340, 420);

    connect(cmdAdd_, &QPushButton::clicked, this, [this] {
        cancelled_ = false;
        hide();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        hide();
    });
    connect(tvUsers_, &TreeView::nodeCheck, this, &fUser_Select::tvUsers_NodeCheck);
    connect(tvUsers_, &TreeView::keyDown, this, &fUser_Select::tvUsers_KeyDown);
}

bool fUser_Select::GetList(const QString& Caption, qint32 ViewStyle, QString& MailList,
                           const QString& Exclude) {
    QPointer<fUser_Select> self(this);
    cvcomm121::SearchResults results;
    const int found = SettledServerCall(
        [&](ICommands& c) { return c.UserSearch(QStringLiteral("*"), QStringLiteral("*"), results); });
    if (!self) return false;
    if (found == 3) {
        platform::ui::unload(this);
        return false;
    }
    // A failed search (the user has been told) opens the picker empty.
    if (found != 0) results.clear();

    platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
    platform::msgloop::DoEvents();
    if (!self) return false;
    FillTree(results, ViewStyle, Exclude);
    if (TreeNode* first = tvUsers_->node(0)) tvUsers_->setCurrentItem(first);
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    platform::msgloop::DoEvents();
    if (!self) return false;

    setWindowTitle(Caption);
    cancelled_ = true;
    showModal();
    if (!self || cancelled_) return false;
    MailList = TickedAccounts();
    return true;
}

void fUser_Select::FillTree(cvcomm121::SearchResults& results, qint32 viewStyle, const QString& exclude) {
    const QString excluded = comparable(exclude);
    const Configuration* preferences = modStartup::Preferences.get();
    const bool lowerCase = preferences && preferences->ForceLowerCase();
    // The security hides nothing unless it is locked; asking it only then spares every account
    // three look-ups.
    const Security* security = modStartup::AccessSecurity.get();
    const bool filtering = security && security->CurrentMode() == Security::Locked;
    const auto shown = [lowerCase](const QString& key) {
        const QString name = modGeneral::FromListKey(key);
        return lowerCase ? name.toLower() : name;
    };

    tvUsers_->setRedraw(false);
    tvUsers_->clear();
    std::stable_sort(results.begin(), results.end(),
                     [](const cvcomm121::SearchResult& a, const cvcomm121::SearchResult& b) {
                         return a.Domain < b.Domain; // ordinal, as the character codes go
                     });

    const platform::comctl::ImageList* images = tvUsers_->imageList();
    const int domainImage = images ? images->indexOf(QStringLiteral("DOMAIN")) : -1;
    const int mailboxImage = images ? images->indexOf(QStringLiteral("MAILBOX")) : -1;
    const int listImage = images ? images->indexOf(QStringLiteral("MAILINGLIST")) : -1;
    // The results come sorted, so the domain node of the last account mostly serves the next.
    TreeNode* domain = nullptr;
    QString domainKey;
    for (const cvcomm121::SearchResult& r : results) {
        if (r.Domain.trimmed().isEmpty()) continue;
        if (filtering && (security->IsBanned(modGeneral::FromListKey(r.Domain), SecurityKey::Domain) ||
                          security->IsBanned(modGeneral::FromListKey(r.Mailbox), SecurityKey::MailboxName) ||
                          security->IsBanned(r.Password, SecurityKey::MailboxPassword)))
            continue;
        const QString key = r.Mailbox + u'@' + r.Domain;
        if (!excluded.isEmpty() && comparable(key) == excluded) continue;

        if (!domain || r.Domain != domainKey) {
            domainKey = r.Domain;
            domain = tvUsers_->node(r.Domain);
            if (!domain) {
                domain = tvUsers_->addNode(r.Domain, shown(r.Domain));
                domain->setImage(domainImage);
                domain->setTag(kDomainTag);
                domain->setExpanded(true);
            }
        }

        int image = -2;
        if (r.Type == QLatin1String("U") && viewStyle != MailingLists)
            image = mailboxImage;
        else if (r.Type == QLatin1String("M") && viewStyle != Mailboxes)
            image = listImage;
        if (image == -2 || tvUsers_->node(key)) continue; // the first account of a key stays
        tvUsers_->addNode(key, shown(r.Mailbox), domain)->setImage(image);
    }

    // A domain is listed only with an account that passed the filters.
    QList<TreeNode*> empty;
    for (int i = 0; i < tvUsers_->count(); ++i) {
        TreeNode* n = tvUsers_->node(i);
        if (n->tag() == kDomainTag && n->childCount() == 0) empty << n;
    }
    for (TreeNode* n : empty)
        tvUsers_->removeNode(n);
    // Each domain's accounts in the order of their names.
    for (int i = 0; i < tvUsers_->count(); ++i)
        tvUsers_->node(i)->setSorted(true);
    tvUsers_->setRedraw(true);
}

void fUser_Select::tvUsers_NodeCheck(TreeNode* node) {
    if (inNodeCheck_) return;
    inNodeCheck_ = true;
    {
        const QSignalBlocker block(tvUsers_);
        if (node->tag() == kDomainTag) {
            for (TreeNode* account : node->childNodes())
                account->setChecked(node->checked());
        } else if (!node->checked() && node->parentNode()) {
            node->parentNode()->setChecked(false);
        }
    }
    inNodeCheck_ = false;
}

void fUser_Select::tvUsers_KeyDown(int& keyCode, int shift) {
    if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) {
        tvUsers_->checkAll(true);
        keyCode = 0;
    }
}

QString fUser_Select::TickedAccounts() const {
    QString out;
    for (int i = 0; i < tvUsers_->count(); ++i) {
        const TreeNode* n = tvUsers_->node(i);
        if (n->tag() != kDomainTag && n->checked()) out += n->key() + u';';
    }
    out.remove(u'{');
    out.remove(u'}');
    return out;
}
