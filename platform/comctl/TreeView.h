#pragma once

#include "platform/comctl/KeyedList.h"
#include <QList>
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

private:
    friend class TreeView;
    TreeNode(TreeView* tree, const QString& key, const QString& text);
    TreeView* tree_;
    QString key_;
    QString tag_;
    bool wasChecked_ = false; // to tell a tick from other changes of the node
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

    QList<TreeNode*> order_;
    KeyedList<TreeNode*> keys_;
    bool checkboxes_ = false;
    bool labelEdit_ = false;
};

} // namespace platform::comctl
