#pragma once

#include "platform/comctl/ImageList.h"
#include "platform/comctl/KeyedList.h"
#include <QList>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

namespace platform::comctl {

class TreeView;

// One node of a TreeView, owned by the tree.
class TreeNode : public QTreeWidgetItem {
public:
    ~TreeNode() override;
    QString key() const { return key_; }
    // The node's position in the order nodes were added, from 0.
    int index() const;
    using QTreeWidgetItem::text;
    QString text() const { return QTreeWidgetItem::text(0); }
    void setText(const QString& text) { QTreeWidgetItem::setText(0, text); }
    TreeNode* parentNode() const { return static_cast<TreeNode*>(QTreeWidgetItem::parent()); }
    QList<TreeNode*> childNodes() const;
    bool checked() const { return checkState(0) == Qt::Checked; }
    void setChecked(bool on) { setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }
    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    // The image of that key in the tree's image list; none without a list or with a key it lacks.
    void setImage(const QString& imageKey);
    void setImage(int imageIndex);
    // Also for a node the tree still holds back while its redrawing is off: it opens once shown.
    void setExpanded(bool on);
    bool isExpanded() const;
    // A sorted node keeps its children in the order of their texts (letter case ignored, then
    // exact): setting it sorts the children there are, and later ones are added in their place.
    void setSorted(bool on);
    bool sorted() const { return sorted_; }

    // A tick of the check box (by the user or by setChecked) raises the tree's nodeCheck.
    void setData(int column, int role, const QVariant& value) override;

private:
    friend class TreeView;
    TreeNode(TreeView* tree, const QString& key, const QString& text);
    void sortChildNodes();
    void childAdded(const QString& text);
    TreeView* tree_;
    QString key_;
    QString tag_;
    QString lastChildText_;
    bool expanded_ = false; // asked for while the node was not yet in the view
    bool sorted_ = false;
    bool childrenInOrder_ = true; // known to be in text order since the last child was added
};

// A tree of keyed nodes (keys unique, letter case ignored; a key another node holds raises
// error 457). Nodes are added at the top or as the last child of a node; events carry the
// console's key codes (platform/ui/Keys.h).
class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);
    ~TreeView() override;

    TreeNode* addNode(const QString& key, const QString& text, TreeNode* parent = nullptr);
    // The same, but a key another node holds adds nothing and gives nullptr.
    TreeNode* addNewNode(const QString& key, const QString& text, TreeNode* parent = nullptr);
    // As a child of the node with `parentKey`; nullptr when there is no such node.
    TreeNode* addNode(const QString& key, const QString& text, const QString& parentKey);
    int count() const { return int(order_.size()); }
    TreeNode* node(int index) const;
    TreeNode* node(const QString& key) const;
    // Removes a node with all its children.
    void removeNode(TreeNode* node);
    void clear();

    TreeNode* selectedNode() const;

    void setCheckboxes(bool on);
    bool checkboxes() const { return checkboxes_; }
    // Ticks or clears every node in one pass, without a nodeCheck for each.
    void checkAll(bool on);

    // The images of the nodes (TreeNode::setImage); the tree does not own the list.
    void setImageList(ImageList* list) { images_ = list; }
    ImageList* imageList() const { return images_; }

    // A bulk fill: while redrawing is off, new top-level nodes (and whatever is added below them)
    // are held back from the view and shown together when it is switched on again, so a fill of
    // many thousands of nodes costs the view one insertion instead of one per node.
    void setRedraw(bool on);
    bool redraw() const { return redraw_; }
    // Room for that many nodes in all, so a bulk fill does not keep regrowing the tree's indexes.
    void reserve(int nodes);

    // Label editing starts only by startLabelEdit() on the selected node.
    void setLabelEdit(bool on) { labelEdit_ = on; }
    bool labelEdit() const { return labelEdit_; }
    void startLabelEdit();

signals:
    void nodeClick(platform::comctl::TreeNode* node);
    void nodeCheck(platform::comctl::TreeNode* node);
    void dblClick();
    // Setting keyCode to 0 keeps the key from the tree.
    void keyDown(int& keyCode, int shift);
    void beforeLabelEdit(bool& cancel);
    // The new text is taken unless cancel is set.
    void afterLabelEdit(bool& cancel, const QString& newText);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    friend class TreeNode;
    friend class TreeLabelDelegate;
    void forget(TreeNode* node);
    bool commitLabel(TreeNode* node, const QString& text);
    void ticked(TreeNode* node);

    QList<TreeNode*> order_;
    KeyedList<TreeNode*> keys_;
    QList<TreeNode*> heldBack_; // top-level nodes added while redrawing is off
    QPointer<ImageList> images_;
    bool checkboxes_ = false;
    bool labelEdit_ = false;
    bool redraw_ = true;
    bool quiet_ = false;    // ticks made by checkAll raise no events
    bool clearing_ = false; // every node goes: forgetting them one by one would be wasted work
};

} // namespace platform::comctl
