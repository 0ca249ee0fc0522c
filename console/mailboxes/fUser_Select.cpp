/*
 * Asks the server for every account, shows the answer as a tree of domains with check boxes, and
 * returns the ticked accounts as one string. GetList sets the order: the search, then FillTree,
 * then the modal run, and TickedAccounts only after Add. The tag that FillTree puts on domain
 * nodes is what the tick handler and TickedAccounts later use to tell a domain from an account.
 */
#include "fUser_Select.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IMailboxPicker.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/TreeView.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MousePointer.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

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

fUser_Select::fUser_Select(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IMailboxPicker::WindowName);

    tvUsers_ = new TreeView(this);
    tvUsers_->setObjectName(QStringLiteral("tvUsers"));
    tvUsers_->setCheckboxes(true);
    fApp_Icons& icons = fApp_Icons::instance();
    // FillTree looks up its icons by name in the list chosen here, so this has to be set before
    // the tree is filled.
    tvUsers_->setImageList(modStartup::AlphaIcons ? &icons.imlA16() : &icons.imlS16());

    cmdAdd_ = DialogKit::Button(QStringLiteral("&Add"), QStringLiteral("cmdAdd"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);
    setCancelButton(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvUsers_, 1);
    DialogKit::AddButtonRow(layout, {cmdAdd_, cmdCancel_});
    resize(340, 420);

    // Add closes without looking at the ticks; with none set, MailList becomes an empty string.
    connect(cmdAdd_, &QPushButton::clicked, this, [this] { CloseAsConfirmed(); });
    CancelBy(cmdCancel_);
    connect(tvUsers_, &TreeView::nodeCheck, this, &fUser_Select::tvUsers_NodeCheck);
    connect(tvUsers_, &TreeView::keyDown, this, &fUser_Select::tvUsers_KeyDown);
}

bool fUser_Select::GetList(const QString& Caption, qint32 ViewStyle, QString& MailList,
                           const QString& Exclude) {
    // The server call and both DoEvents let other events run, and one of them may destroy this
    // window. After each, the guard or windowGone is tested before a member is touched again.
    const platform::ui::FormGuard guard(this);
    cvcomm121::SearchResults results;
    const CallAnswer found = ServerCall(this).Run(
        [&](ICommands& c) { return c.UserSearch(QStringLiteral("*"), QStringLiteral("*"), results); });
    if (found.windowGone) return false;
    if (found.Lost()) {
        platform::ui::unload(this);
        return false;
    }
    // A failed search (the user has been told) opens the picker empty.
    if (!found.Done()) results.clear();

    platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
    platform::msgloop::DoEvents();
    if (!guard) return false;
    FillTree(results, ViewStyle, Exclude);
    // An empty tree has no node 0, so the picker then opens with no current item.
    if (TreeNode* first = tvUsers_->node(0)) tvUsers_->setCurrentItem(first);
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    platform::msgloop::DoEvents();
    if (!guard) return false;

    setWindowTitle(Caption);
    if (!RunModal()) return false;
    MailList = TickedAccounts();
    return true;
}

// Works in passes: filter the results, sort them by domain and text, add the nodes, then drop the
// domains that stayed empty. Rows and runs point into `results` instead of copying it, so it must
// not change until the nodes are built.
void fUser_Select::FillTree(const cvcomm121::SearchResults& results, qint32 viewStyle,
                            const QString& exclude) {
    const QString excluded = comparable(exclude);
    const Configuration* preferences = modStartup::Preferences.get();
    const bool lowerCase = preferences && preferences->ForceLowerCase();
    // The security hides nothing unless it is locked; asking it only then spares every account
    // three look-ups.
    const Security* security = modStartup::AccessSecurity.get();
    const bool filtering = security && security->CurrentMode() == Security::Locked;
    // Used for the text of a node only. The keys keep the server's spelling, so forcing lower case
    // does not alter the addresses handed back.
    const auto shown = [lowerCase](const QString& key) {
        const QString name = modGeneral::FromListKey(key);
        return lowerCase ? name.toLower() : name;
    };

    // The accounts that pass the filters, with the text each will show.
    struct Row {
        qsizetype index;
        QString text;
    };
    std::vector<Row> rows;
    rows.reserve(size_t(results.size()));
    for (qsizetype i = 0; i < results.size(); ++i) {
        const cvcomm121::SearchResult& r = results[i];
        if (r.Domain.trimmed().isEmpty()) continue;
        // One ban of the three is enough to hide the account. Domain and mailbox are converted
        // from their list keys first; the password is compared as it came.
        if (filtering && (security->IsBanned(modGeneral::FromListKey(r.Domain), SecurityKey::Domain) ||
                          security->IsBanned(modGeneral::FromListKey(r.Mailbox), SecurityKey::MailboxName) ||
                          security->IsBanned(r.Password, SecurityKey::MailboxPassword)))
            continue;
        if (!excluded.isEmpty() && comparable(r.Mailbox + u'@' + r.Domain) == excluded) continue;
        rows.push_back({i, shown(r.Mailbox)});
    }
    // Domains in the ordinal order of their keys, as the character codes go; within a domain the
    // accounts by the text they show, so each domain's nodes arrive in the order that the sorted
    // domain node keeps. The search lists a domain's accounts together, so the runs of one
    // domain are sorted rather than every account.
    struct Run {
        const QString* domain;
        size_t first, end;
    };
    std::vector<Run> runs;
    // Each run is a half-open range of rows. Domains a, a, b, a give a [0,2), b [2,3) and a [3,4);
    // sorting brings the two runs of a together, and the loop further down merges them.
    for (size_t k = 0; k < rows.size(); ++k) {
        const QString& d = results[rows[k].index].Domain;
        if (runs.empty() || *runs.back().domain != d)
            runs.push_back({&d, k, k + 1});
        else
            runs.back().end = k + 1;
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return *a.domain < *b.domain; });
    // Case counts only between texts that are otherwise equal: "Bob", "anna", "Anna" come out as
    // "Anna", "anna", "Bob". The index settles full ties, so of two results with the same key the
    // earlier one is added first and is the one kept.
    const auto byText = [](const Row& a, const Row& b) {
        const int folded = a.text.compare(b.text, Qt::CaseInsensitive);
        if (folded != 0) return folded < 0;
        return a.text != b.text ? a.text < b.text : a.index < b.index;
    };
    std::vector<Row> ordered;
    ordered.reserve(rows.size());
    // Takes all runs of one domain at a time and sorts just the part of `ordered` they filled. A
    // row belongs to one run, so its text is moved out only once.
    for (size_t i = 0; i < runs.size();) {
        const size_t groupStart = ordered.size();
        size_t j = i;
        for (; j < runs.size() && *runs[j].domain == *runs[i].domain; ++j)
            for (size_t k = runs[j].first; k < runs[j].end; ++k)
                ordered.push_back(std::move(rows[k]));
        std::sort(ordered.begin() + qsizetype(groupStart), ordered.end(), byText);
        i = j;
    }

    tvUsers_->setRedraw(false);
    tvUsers_->clear();
    // An upper bound: a domain can have several runs, and some rows may be dropped by style or as
    // duplicates.
    tvUsers_->reserve(int(ordered.size() + runs.size()));
    const platform::comctl::ImageList* images = tvUsers_->imageList();
    const int domainImage = images ? images->indexOf(QStringLiteral("DOMAIN")) : -1;
    const int mailboxImage = images ? images->indexOf(QStringLiteral("MAILBOX")) : -1;
    const int listImage = images ? images->indexOf(QStringLiteral("MAILINGLIST")) : -1;
    TreeNode* domain = nullptr;
    const QString* domainKey = nullptr;
    for (const Row& row : ordered) {
        const cvcomm121::SearchResult& r = results[row.index];
        // Rows of a domain are adjacent, so the tree is searched only when the domain changes. A
        // node already there under that key is reused.
        if (!domainKey || r.Domain != *domainKey) {
            domainKey = &r.Domain;
            domain = tvUsers_->node(r.Domain);
            if (!domain) {
                domain = tvUsers_->addNode(r.Domain, shown(r.Domain));
                domain->setImage(domainImage);
                domain->setTag(kDomainTag);
                domain->setExpanded(true);
            }
        }
        // -2 means the account is not wanted, while -1 only means there is no image list and the
        // account is still added. With style MailingLists a "U" stays at -2 and is skipped; an "M"
        // gets the list icon. Types other than these two are skipped in any style.
        int image = -2;
        if (r.Type == QLatin1String("U") && viewStyle != MailingLists)
            image = mailboxImage;
        else if (r.Type == QLatin1String("M") && viewStyle != Mailboxes)
            image = listImage;
        if (image == -2) continue;
        QString key;
        key.reserve(r.Mailbox.size() + 1 + r.Domain.size());
        key.append(r.Mailbox).append(u'@').append(r.Domain);
        // The first account of a key stays.
        if (TreeNode* account = tvUsers_->addNewNode(key, row.text, domain)) account->setImage(image);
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

// A domain passes its tick, set or cleared, to all its accounts. Clearing an account clears its
// domain but leaves the sibling accounts ticked; ticking the last account does not tick the
// domain.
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
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+A is left alone. Zero goes back to the
    // sender through the reference.
    if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) {
        tvUsers_->checkAll(true);
        keyCode = 0;
    }
}

QString fUser_Select::TickedAccounts() const {
    QString out;
    for (int i = 0; i < tvUsers_->count(); ++i) {
        const TreeNode* n = tvUsers_->node(i);
        if (n->checked() && n->tag() != kDomainTag) out += n->key() + u';';
    }
    out.remove(u'{');
    out.remove(u'}');
    return out;
}
