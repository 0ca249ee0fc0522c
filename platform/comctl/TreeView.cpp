/*
 * Keeps keyed nodes on top of QTreeWidget and finds them by place in the tree, by order of adding
 * or by key. addNewNode enters a node in the order list and the key index and puts it in the tree,
 * or holds a top-level one back while redrawing is off; the node's destructor undoes this through
 * forget. Ticks and text changes pass through TreeNode::setData, label edits through the delegate
 * to commitLabel. Items are cast to TreeNode unchecked, so no other kind of item may be put in the
 * tree.
 */
#include "TreeView.h"

#include "platform/com/ComError.h"
#include "platform/ui/Keys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

namespace platform::comctl {

namespace {

// The order of a sorted node's children: by text without regard to case, ties by exact text.
bool textBefore(const QString& a, const QString& b) {
    // For example "alpha" comes before "Beta", and "Beta" before "beta", as the upper-case letter
    // has the lower code.
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

} // namespace

// Hands an edited label to the tree, which asks afterLabelEdit before taking it.
class TreeLabelDelegate : public QStyledItemDelegate {
public:
    explicit TreeLabelDelegate(TreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        auto* node = static_cast<TreeNode*>(tree_->itemFromIndex(index));
        if (edit && node) tree_->commitLabel(node, edit->text());
    }

private:
    TreeView* tree_;
};

TreeNode::TreeNode(TreeView* tree, const QString& key, const QString& text)
    : QTreeWidgetItem(QTreeWidgetItem::UserType + 1), tree_(tree), key_(key) {
    QTreeWidgetItem::setText(0, text);
}

// However a node goes (removeNode, the tree's clear, its parent's deletion), the tree forgets it.
TreeNode::~TreeNode() {
    if (tree_) tree_->forget(this);
}

int TreeNode::index() const {
    // This searches the list from its start, so calling it for every node of a large tree takes
    // quadratic time.
    return int(tree_->order_.indexOf(const_cast<TreeNode*>(this)));
}

void TreeNode::setImage(const QString& imageKey) {
    setImage(tree_ && tree_->images_ ? tree_->images_->indexOf(imageKey) : -1);
}

void TreeNode::setImage(int imageIndex) {
    setIcon(0, tree_ && tree_->images_ ? tree_->images_->icon(imageIndex) : QIcon());
}

void TreeNode::setExpanded(bool on) {
    expanded_ = on;
    if (treeWidget()) QTreeWidgetItem::setExpanded(on);
}

bool TreeNode::isExpanded() const {
    // Once the node is in the view, the view's state counts, as the user can open and close it
    // without expanded_ changing.
    return treeWidget() ? QTreeWidgetItem::isExpanded() : expanded_;
}

void TreeNode::setSorted(bool on) {
    sorted_ = on;
    // Children added in text order (a fill from sorted data) need no sorting.
    if (on && !childrenInOrder_) sortChildNodes();
}

void TreeNode::sortChildNodes() {
    QList<std::pair<QString, QTreeWidgetItem*>> children;
    for (QTreeWidgetItem* child : takeChildren())
        children.append({child->text(0), child});
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return textBefore(a.first, b.first); });
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(children.size());
    for (const auto& [text, child] : children)
        sorted << child;
    addChildren(sorted);
    childrenInOrder_ = true;
    lastChildText_ = children.isEmpty() ? QString() : children.last().first;
}

void TreeNode::childAdded(const QString& text) {
    // The child is already in, so a count above 1 means there is an earlier text to compare with.
    // Adding "a", "c", "b" clears the flag at "b". If the last child has since been removed, its
    // text is still compared, which at worst causes a needless sort.
    if (childrenInOrder_ && childCount() > 1 && textBefore(text, lastChildText_)) childrenInOrder_ = false;
    lastChildText_ = text;
}

void TreeNode::setData(int column, int role, const QVariant& value) {
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // A new text may put the node out of its siblings' order.
        if (TreeNode* parent = parentNode()) parent->childrenInOrder_ = false;
    }
    if (role != Qt::CheckStateRole || column != 0) {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    // Setting the state a node already has reports nothing; only a real change does.
    const bool before = checked();
    QTreeWidgetItem::setData(column, role, value);
    if (tree_ && checked() != before) tree_->ticked(this);
}

QList<TreeNode*> TreeNode::childNodes() const {
    QList<TreeNode*> out;
    for (int i = 0; i < childCount(); ++i)
        out << static_cast<TreeNode*>(child(i));
    return out;
}

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    // A name wider than the tree scrolls it sideways instead of being shortened.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TreeLabelDelegate(this));
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* i) { emit nodeClick(static_cast<TreeNode*>(i)); });
}

void TreeView::ticked(TreeNode* n) {
    if (checkboxes_ && !quiet_) emit nodeCheck(n);
}

TreeNode* TreeView::addNode(const QString& key, const QString& text, TreeNode* parent) {
    TreeNode* n = addNewNode(key, text, parent);
    if (!n)
        platform::com::RaiseRuntimeError(platform::com::err::KeyAlreadyAssociated,
                                         QStringLiteral("Nodes.Add"));
    return n;
}

TreeNode* TreeView::addNewNode(const QString& key, const QString& text, TreeNode* parent) {
    TreeNode* n = keys_.insertNew(
        key, [&] { return new TreeNode(this, key, text); }, nullptr);
    if (!n) return nullptr;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    if (checkboxes_) f |= Qt::ItemIsUserCheckable;
    n->setFlags(f);
    // A new node has no tick to report.
    if (checkboxes_) n->QTreeWidgetItem::setData(0, Qt::CheckStateRole, Qt::Unchecked);
    if (parent && parent->sorted_) {
        // The node goes before the first sibling that belongs after it: "Beta" among "Alpha",
        // "beta", "Delta" gets position 1. The sibling list is built anew for each node, so for a
        // large fill it is cheaper to add first and call setSorted afterwards.
        const QList<TreeNode*> siblings = parent->childNodes();
        const auto at =
            std::upper_bound(siblings.begin(), siblings.end(), text,
                             [](const QString& t, const TreeNode* s) { return textBefore(t, s->text()); });
        parent->insertChild(int(at - siblings.begin()), n);
        if (at == siblings.end()) parent->lastChildText_ = text;
    } else if (parent) {
        parent->addChild(n);
        parent->childAdded(text);
    } else if (!redraw_) {
        // Only the top node is listed; nodes added below it hang on it and come into the view with
        // it.
        heldBack_ << n;
    } else {
        addTopLevelItem(n);
    }
    order_ << n;
    return n;
}

TreeNode* TreeView::addNode(const QString& key, const QString& text, const QString& parentKey) {
    TreeNode* p = node(parentKey);
    return p ? addNode(key, text, p) : nullptr;
}

TreeNode* TreeView::node(int index) const {
    return index >= 0 && index < count() ? order_[index] : nullptr;
}

TreeNode* TreeView::node(const QString& key) const {
    return keys_.find(key, nullptr);
}

TreeView::~TreeView() {
    // The nodes go while the tree can still forget them.
    clear();
}

void TreeView::forget(TreeNode* n) {
    if (clearing_) return;
    order_.removeOne(n);
    keys_.remove(n->key_, n);
    // A node with neither parent nor view may be a held-back one, and left in the list it would be
    // put in the view after its deletion. removeOne does nothing when it is not listed.
    if (!n->parent() && !n->treeWidget()) heldBack_.removeOne(n);
}

void TreeView::removeNode(TreeNode* n) {
    if (n && n->tree_ == this) delete n;
}

void TreeView::clear() {
    clearing_ = true;
    order_.clear();
    keys_.clear();
    // The widget does not own these yet, so its own clear would miss them. Deleting a node deletes
    // its children too.
    qDeleteAll(std::exchange(heldBack_, {}));
    QTreeWidget::clear();
    clearing_ = false;
}

void TreeView::setRedraw(bool on) {
    // Calls do not nest: one call with true ends the hold, however many with false came before.
    if (on == redraw_) return;
    redraw_ = on;
    if (!on) {
        setUpdatesEnabled(false);
        return;
    }
    const QList<TreeNode*> held = std::exchange(heldBack_, {});
    addTopLevelItems(QList<QTreeWidgetItem*>(held.begin(), held.end()));
    // Nodes could not open before they were in the view.
    QList<TreeNode*> pending = held;
    // Goes down from the held nodes through their children and opens those that asked for it while
    // out of the view. Painting stays off until the last is open.
    while (!pending.isEmpty()) {
        TreeNode* n = pending.takeLast();
        if (n->expanded_) n->QTreeWidgetItem::setExpanded(true);
        if (n->expanded_ || n->childCount() > 0) pending << n->childNodes();
    }
    setUpdatesEnabled(true);
}

void TreeView::reserve(int nodes) {
    order_.reserve(nodes);
    keys_.reserve(nodes);
}

void TreeView::checkAll(bool on) {
    if (!checkboxes_) return;
    quiet_ = true;
    {
        // The view learns of the whole change by one repaint rather than one message per node.
        const QSignalBlocker block(model());
        // Blocking the model does not stop the tree's own signals, so quiet_ is needed as well to
        // hold back nodeCheck.
        for (TreeNode* n : order_)
            n->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    quiet_ = false;
    viewport()->update();
}

TreeNode* TreeView::selectedNode() const {
    const QList<QTreeWidgetItem*> s = selectedItems();
    if (!s.isEmpty()) return static_cast<TreeNode*>(s.front());
    return nullptr;
}

void TreeView::setCheckboxes(bool on) {
    // Set before the loop: when boxes are taken away, clearing a ticked node counts as a change,
    // and ticked() drops it because checkboxes_ is already false. The ticks are lost, so boxes
    // switched on again start clear.
    checkboxes_ = on;
    for (TreeNode* n : order_) {
        n->setFlags(on ? n->flags() | Qt::ItemIsUserCheckable : n->flags() & ~Qt::ItemIsUserCheckable);
        if (on)
            n->setCheckState(0, n->checked() ? Qt::Checked : Qt::Unchecked);
        else
            n->setData(0, Qt::CheckStateRole, QVariant());
    }
}

void TreeView::startLabelEdit() {
    TreeNode* n = selectedNode();
    if (!labelEdit_ || !n) return;
    bool cancel = false;
    emit beforeLabelEdit(cancel);
    // This only opens the editor; when the edit is committed, the delegate's setModelData brings
    // the text to commitLabel.
    if (!cancel) editItem(n, 0);
}

bool TreeView::commitLabel(TreeNode* n, const QString& text) {
    bool cancel = false;
    emit afterLabelEdit(cancel, text);
    if (!cancel) n->setText(text);
    return !cancel;
}

void TreeView::keyPressEvent(QKeyEvent* e) {
    // The handler gets this code by reference, but only 0 has an effect: with another value the
    // tree still handles the original key event.
    int code = platform::ui::keyCode(e);
    if (code) {
        emit keyDown(code, platform::ui::shiftState(e->modifiers()));
        if (code == 0) {
            e->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(e);
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* e) {
    QTreeWidget::mouseDoubleClickEvent(e);
    emit dblClick();
}

} // namespace platform::comctl
