/*
 * Edits the groups and items of an outlook bar on a working copy, shown as a tree beside a panel
 * with the settings of one button. SelectionChanged fills the working copy from the bar, and
 * pLoadGroups builds the tree from it and picks the current button by node key. Typed settings
 * stay in the panel until pUploadButton writes them to the current button, so that call has to
 * come before the current button changes or the panel is refilled. ApplyChanges uploads once more
 * and then hands the groups to the bar. Code that fills the panel raises a flag, which keeps its
 * own writes from counting as edits by the user.
 */
#include "ctxGroups.h"

#include "EditorTrail.h"
#include "OBButtons.h"
#include "PreviewBox.h"
#include "ctxOutlookBar.h"
#include "modOB_Globals.h"
#include "platform/com/ComError.h"
#include "platform/comctl/TreeView.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MousePointer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

using platform::comctl::TreeNode;

namespace {

const QString kTitle = QStringLiteral("Groups Property Page");
// Defined after kTitle on purpose: objects at namespace scope are initialised in the order of
// their definition within a file, and this one reads kTitle.
const EditorTrail trail(QStringLiteral("ctxGroups"), kTitle);
const QString kRootKey = QStringLiteral("Root");
const QString kMultiline = QStringLiteral("Multiline: use \\n for newline separator");
// The Windows virtual-key code of F2 (0x71), which is what keyDown is compared with; Qt::Key_F2 is
// a different number.
constexpr int KeyF2 = 113;

// Captions and tips keep line breaks as CR LF; the boxes and the tree show them as "\n".
QString shown(QString text) {
    // The parameter is a copy, so the caller's string keeps its line breaks. Only the CR LF pair
    // is replaced; a lone CR or LF passes through unchanged.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
}

// The reverse of shown, applied when the panel is stored. Each backslash followed by n becomes a
// line break, so the two characters cannot be kept as plain text in a caption or tip.
QString stored(QString text) {
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

// The number after a key's first character ("i3g2" gives 3, "g12" gives 12).
qint32 leadingNumber(const QString& key) {
    return LeadingNumber(QStringView(key).mid(1));
}

// Built from Index(), the number Item() is later called with, so pGetButton can get from a node
// back to its button.
QString groupKey(qint32 group) {
    return QStringLiteral("g%1").arg(group);
}

// The group number keeps keys apart when two groups have an item with the same index: item 3 of
// group 2 is "i3g2", item 3 of group 1 is "i3g1".
QString itemKey(qint32 item, qint32 group) {
    return QStringLiteral("i%1g%2").arg(item).arg(group);
}

// Has to give the same keys as pLoadGroups, because pUploadButton and cmdAdd_Click use it to find
// the node of a button. Class 2 is the root, 1 a group, and anything else is treated as an item.
// An item without a parent gets group number 0.
QString nodeKey(const OBButton& b) {
    if (b.Class() == 2) return kRootKey;
    if (b.Class() == 1) return groupKey(b.Index());
    const OBButtonPtr group = b.Parent();
    return itemKey(b.Index(), group ? group->Index() : 0);
}

// The label takes the first 70 pixels of the row, so boxes start at x = 72. As the label's buddy,
// the box gets the focus when a mnemonic in the caption is used. The parent owns both widgets.
QLineEdit* textBox(const char* name, QWidget* parent, QRect at, const QString& caption) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(at);
    auto* l = new QLabel(caption, parent);
    l->setGeometry(0, at.y(), 70, at.height());
    l->setBuddy(box);
    return box;
}

QPushButton* pictureButton(const char* name, QWidget* parent, QRect at, const QString& text,
                           const QString& tip) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at);
    b->setToolTip(tip);
    return b;
}

} // namespace

ctxGroups::ctxGroups(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctxGroups"));
    buildControls();
}

ctxGroups::~ctxGroups() {
    // A label still in edit is committed when its window goes, after this editor's working copy
    // has gone: the tree no longer reports to it.
    if (trvGroups_) trvGroups_->disconnect(this);
}

// Positions are in pixels, at 15 twips each: 6570 / 15 = 438 and 4560 / 15 = 304. The connections
// come last because they need the widgets created before them.
void ctxGroups::buildControls() {
    // 6570 by 4560 twips.
    resize(438, 304);
    trvGroups_ = new platform::comctl::TreeView(this);
    trvGroups_->setObjectName(QStringLiteral("trvGroups"));
    trvGroups_->setGeometry(4, 26, 166, 274);
    trvGroups_->setLabelEdit(true);
    auto* l = new QLabel(QStringLiteral("&Buttons:"), this);
    l->setGeometry(4, 4, 80, 20);
    l->setBuddy(trvGroups_);
    cmdAdd_ = pictureButton("cmdAdd", this, {100, 2, 22, 22}, QStringLiteral("+"), QStringLiteral("Add"));
    cmdRemove_ =
        pictureButton("cmdRemove", this, {124, 2, 22, 22}, QStringLiteral("-"), QStringLiteral("Remove"));
    cmdRename_ = pictureButton("cmdRename", this, {148, 2, 22, 22}, QString(), QStringLiteral("Rename"));
    cmdRename_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    picControls_ = new QWidget(this);
    picControls_->setObjectName(QStringLiteral("picControls"));
    picControls_->setGeometry(176, 0, 262, 304);
    txtCaption_ = textBox("txtCaption", picControls_, {72, 4, 186, 21}, QStringLiteral("Caption:"));
    txtCaption_->setToolTip(kMultiline);
    txtTooltip_ = textBox("txtTooltip", picControls_, {72, 28, 186, 21}, QStringLiteral("TooltipText:"));
    txtTooltip_->setToolTip(kMultiline);
    txtKey_ = textBox("txtKey", picControls_, {72, 52, 186, 21}, QStringLiteral("Key:"));
    txtTag_ = textBox("txtTag", picControls_, {72, 76, 186, 21}, QStringLiteral("Tag:"));
    txtIndex_ = textBox("txtIndex", picControls_, {72, 100, 60, 21}, QStringLiteral("Index:"));
    txtIndex_->setReadOnly(true);
    txtIndex_->setStyleSheet(QStringLiteral("background: palette(button)"));

    // Previews of 600 by 600 twips, each with load, copy and clear beside it.
    struct Side {
        // Addresses of the member pointers, so the loop can assign picSmall_, cmdSmallIcon_ and
        // the others through the table.
        PreviewBox** box;
        QPushButton **load, **copy, **clear;
        const char *boxName, *imageName, *loadName, *copyName, *clearName;
        QString caption;
        int y;
    } sides[] = {
        {&picSmall_, &cmdSmallIcon_, &cmdSmallCopy_, &cmdSmallClear_, "picSmall", "imgSmall", "cmdSmallIcon",
         "cmdSmallCopy", "cmdSmallClear", QStringLiteral("Small Icon:"), 128},
        {&picLarge_, &cmdLargeIcon_, &cmdLargeCopy_, &cmdLargeClear_, "picLarge", "imgLarge", "cmdLargeIcon",
         "cmdLargeCopy", "cmdLargeClear", QStringLiteral("Large Icon:"), 176},
    };
    // A row takes 43 pixels. With y = 128 the preview ends at 168 and the copy button, 22 lower
    // than the load button, at 171, which leaves 5 pixels before the next row at 176.
    for (const Side& s : sides) {
        auto* caption = new QLabel(s.caption, picControls_);
        caption->setGeometry(0, s.y, 70, 21);
        *s.box = new PreviewBox(QLatin1String(s.boxName), QLatin1String(s.imageName), picControls_);
        (*s.box)->setGeometry(72, s.y, 40, 40);
        *s.load = pictureButton(s.loadName, picControls_, {116, s.y, 21, 21}, QStringLiteral("..."),
                                QStringLiteral("Load"));
        *s.copy = pictureButton(s.copyName, picControls_, {116, s.y + 22, 21, 21}, QStringLiteral("<>"),
                                QStringLiteral("Copy"));
        *s.clear = pictureButton(s.clearName, picControls_, {140, s.y, 21, 21}, QStringLiteral("X"),
                                 QStringLiteral("Clear"));
    }
    auto* style = new QLabel(QStringLiteral("Icons Style:"), picControls_);
    style->setGeometry(0, 224, 70, 21);
    // The two radio buttons exclude each other because they share picControls_ as parent; another
    // radio button placed there would join the same choice.
    optIconsSmall_ = new QRadioButton(QStringLiteral("Small Icons"), picControls_);
    optIconsSmall_->setObjectName(QStringLiteral("optIconsSmall"));
    optIconsSmall_->setGeometry(72, 224, 90, 21);
    optIconsLarge_ = new QRadioButton(QStringLiteral("Large Icons"), picControls_);
    optIconsLarge_->setObjectName(QStringLiteral("optIconsLarge"));
    optIconsLarge_->setGeometry(166, 224, 90, 21);
    chkVisible_ = new QCheckBox(QStringLiteral("Visible"), picControls_);
    chkVisible_->setObjectName(QStringLiteral("chkVisible"));
    chkVisible_->setGeometry(72, 250, 90, 21);
    chkEnabled_ = new QCheckBox(QStringLiteral("Enabled"), picControls_);
    chkEnabled_->setObjectName(QStringLiteral("chkEnabled"));
    chkEnabled_->setGeometry(166, 250, 90, 21);

    // textChanged also fires when code calls setText, which is why edited() checks filling_. The
    // index box is left out because it is read-only.
    for (QLineEdit* box : {txtCaption_, txtTooltip_, txtKey_, txtTag_})
        connect(box, &QLineEdit::textChanged, this, &ctxGroups::edited);
    // clicked, unlike toggled, is not emitted by setChecked, so filling the panel does not trigger
    // it. The list type is spelled out because radio buttons and check boxes have different
    // pointer types and none could be deduced.
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{optIconsSmall_, optIconsLarge_, chkVisible_, chkEnabled_})
        connect(b, &QAbstractButton::clicked, this, &ctxGroups::edited);
    connect(cmdAdd_, &QPushButton::clicked, this, &ctxGroups::cmdAdd_Click);
    connect(cmdRemove_, &QPushButton::clicked, this, &ctxGroups::cmdRemove_Click);
    connect(cmdRename_, &QPushButton::clicked, this, &ctxGroups::cmdRename_Click);
    connect(cmdSmallIcon_, &QPushButton::clicked, this, [this] { loadIcon(picSmall_); });
    connect(cmdLargeIcon_, &QPushButton::clicked, this, [this] { loadIcon(picLarge_); });
    connect(cmdSmallCopy_, &QPushButton::clicked, this, [this] {
        copyIcon(picSmall_, picLarge_, QStringLiteral("Do you want to copy small icon to large icon?"));
    });
    connect(cmdLargeCopy_, &QPushButton::clicked, this, [this] {
        copyIcon(picLarge_, picSmall_, QStringLiteral("Do you want to copy large icon to small icon?"));
    });
    connect(cmdSmallClear_, &QPushButton::clicked, this, [this] { clearIcon(picSmall_); });
    connect(cmdLargeClear_, &QPushButton::clicked, this, [this] { clearIcon(picLarge_); });
    connect(trvGroups_, &platform::comctl::TreeView::nodeClick, this, &ctxGroups::trvGroups_NodeClick);
    connect(trvGroups_, &platform::comctl::TreeView::beforeLabelEdit, this,
            &ctxGroups::trvGroups_BeforeLabelEdit);
    connect(trvGroups_, &platform::comctl::TreeView::afterLabelEdit, this,
            &ctxGroups::trvGroups_AfterLabelEdit);
    connect(trvGroups_, &platform::comctl::TreeView::keyDown, this, &ctxGroups::trvGroups_KeyDown);
    connect(trvGroups_, &platform::comctl::TreeView::dblClick, this, &ctxGroups::trvGroups_DblClick);
    // Stays hidden until pFillControls receives a button to show.
    picControls_->hide();
}

// The argument is ignored: passing false raises Modified as well.
void ctxGroups::setChanged(bool) {
    emit Modified();
}

// Filters out changes made by pFillControls. Code that calls setChanged directly bypasses this
// check.
void ctxGroups::edited() {
    if (!filling_) setChanged(true);
}

// ---- taking the selection and applying

void ctxGroups::SelectionChanged(const QList<QWidget*>& SelectedControls) {
    platform::ui::WaitCursor hourglass;
    platform::msgloop::DoEvents();
    try {
        // Both errors raised here end in the catch block below, before control_ or the working
        // copy has been touched.
        if (SelectedControls.isEmpty())
            platform::com::RaiseRuntimeError(platform::com::err::SubscriptOutOfRange,
                                             QStringLiteral("SelectedControls"));
        auto* bar = qobject_cast<ctxOutlookBar*>(SelectedControls.front());
        if (!bar)
            platform::com::RaiseRuntimeError(platform::com::err::TypeMismatch,
                                             QStringLiteral("SelectedControls"));
        // A different bar replaces the working copy, and edits not yet applied to the previous bar
        // are dropped with it.
        if (bar != control_) {
            control_ = bar;
            // The root is itself a button of class 2 that holds the groups, so the panel, the
            // upload and the add code can treat root, group and item alike.
            root_ = std::make_shared<OBButton>();
            root_->setClass(2);
            root_->GroupItems()->setContents(bar->Groups()->Contents());
            // The reload keeps the selected node: start on the root.
            trvGroups_->clear();
            // A placeholder that pLoadGroups replaces at once. It reads the key "Root" from the
            // selection, rebuilds the tree and selects that key again; without this node, a key
            // such as "g3" from the previous bar could be selected in the new one.
            TreeNode* root = trvGroups_->addNode(kRootKey, QString());
            root->setExpanded(true);
            trvGroups_->setCurrentItem(root);
            pLoadGroups();
        }
    } catch (...) {
        trail.trace(QStringLiteral("SelectionChanged"));
    }
    platform::msgloop::DoEvents();
}

void ctxGroups::ApplyChanges() {
    try {
        // Text typed since the last upload exists only in the panel, so it has to be stored before
        // the groups are handed over.
        pUploadButton();
        if (!control_)
            platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet, QStringLiteral("ctxGroups"));
        // The bar copies the collection; the working copy stays the editor's.
        control_->setGroups(root_->GroupItems());
        pSelectInControl();
    } catch (...) {
        trail.trace(QStringLiteral("ApplyChanges"));
    }
}

// Finds the button in the bar by index, since current_ belongs to the working copy: item 3 of
// group 2 is looked up as Item(2), then Item(3). The bar may not hold a button added since the
// last ApplyChanges, and a failed lookup is ignored. The root selects nothing.
void ctxGroups::pSelectInControl() {
    try {
        if (!control_ || !current_) return;
        if (current_->Class() == 1) {
            control_->Groups()->Item(current_->Index())->setSelected(true);
        } else if (current_->Class() == 0) {
            const OBButtonPtr group = control_->Groups()->Item(current_->Parent()->Index());
            group->GroupItems()->Item(current_->Index())->setSelected(true);
        }
    } catch (...) {
        // The bar simply keeps its selection.
    }
}

// ---- the tree

void ctxGroups::pLoadGroups() {
    try {
        const TreeNode* selected = trvGroups_->selectedNode();
        // Kept as a string because clear() removes the node it came from.
        const QString remembered = selected ? selected->key() : QString();
        // Read before hide(), since a hidden widget loses the focus.
        const bool hadFocus = trvGroups_->hasFocus();
        trvGroups_->hide();
        trvGroups_->clear();
        TreeNode* root = trvGroups_->addNode(kRootKey, QStringLiteral("Button Bar"));
        for (const OBButtonPtr& group : root_->GroupItems()->NewEnum()) {
            TreeNode* g = trvGroups_->addNode(groupKey(group->Index()), group->Caption(), root);
            g->setExpanded(true);
            for (const OBButtonPtr& item : group->GroupItems()->NewEnum())
                trvGroups_->addNode(itemKey(item->Index(), group->Index()), shown(item->Caption()), g);
        }
        root->setExpanded(true);
        // If the key no longer exists, the selection is left as the tree has it. After a removal
        // the same key can also stand for another button, so current_ is looked up again from the
        // node and not carried over.
        if (TreeNode* again = trvGroups_->node(remembered)) trvGroups_->setCurrentItem(again);
        current_ = pGetButton(trvGroups_->selectedNode());
        pFillControls(current_);
        trvGroups_->show();
        if (hadFocus) trvGroups_->setFocus();
    } catch (...) {
        // The tree may have been hidden when the error came, so it has to be shown here too.
        trvGroups_->show();
        trail.trace(QStringLiteral("pLoadGroups"));
    }
}

// Turns a node into its button in the working copy. For "i3g2" under "g2", the parent's key gives
// group 2 and the node's own key gives item 3. A missing node or working copy gives null, as does
// a failed lookup once it is traced; pFillControls then hides the panel.
OBButtonPtr ctxGroups::pGetButton(TreeNode* node) {
    try {
        if (!node || !root_) return nullptr;
        const QString key = node->key();
        if (key == kRootKey) return root_;
        if (key.startsWith(QLatin1Char('g'))) return root_->GroupItems()->Item(leadingNumber(key));
        const TreeNode* parent = node->parentNode();
        if (!parent)
            platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet, QStringLiteral("Node.Parent"));
        const OBButtonPtr group = root_->GroupItems()->Item(leadingNumber(parent->key()));
        return group->GroupItems()->Item(leadingNumber(key));
    } catch (...) {
        trail.trace(QStringLiteral("pGetButton"));
        return nullptr;
    }
}

void ctxGroups::trvGroups_NodeClick(TreeNode* node) {
    const QString proc = QStringLiteral("trvGroups_NodeClick");
    // The upload writes the panel into current_, so it must run while current_ is still the button
    // being left. After the switch, the old button's settings would overwrite those of the clicked
    // one.
    if (!trail.step(proc, [&] { pUploadButton(); })) return;
    if (!trail.step(proc, [&] {
            current_ = pGetButton(node);
            pFillControls(current_);
        }))
        return;
    trail.step(proc, [&] { pSelectInControl(); });
}

// Shared by Rename, F2 and Add. The focus is set first because a click on one of the buttons may
// have left it outside the tree.
void ctxGroups::beginLabelEdit() {
    trvGroups_->setFocus();
    trvGroups_->startLabelEdit();
}

void ctxGroups::cmdRename_Click() {
    trail.step(QStringLiteral("cmdRename_Click"), [&] { beginLabelEdit(); });
}

void ctxGroups::trvGroups_KeyDown(int& keyCode, int shift) {
    // Plain F2 only; with Shift, Ctrl or Alt held the key is left alone.
    if (keyCode != KeyF2 || shift != 0) return;
    trail.step(QStringLiteral("trvGroups_KeyDown"), [&] { beginLabelEdit(); });
}

void ctxGroups::trvGroups_DblClick() {
    if (TreeNode* node = trvGroups_->selectedNode()) node->setExpanded(true);
    trvGroups_->startLabelEdit();
}

void ctxGroups::trvGroups_BeforeLabelEdit(bool& cancel) {
    // The root's label is the editor's own; nothing selected cannot be edited either.
    const TreeNode* node = trvGroups_->selectedNode();
    cancel = !node || node->index() == 0;
}

// A finished label goes straight into the working copy without waiting for an upload. current_ is
// taken from the selected node first, so the text lands on the button whose label was edited.
void ctxGroups::trvGroups_AfterLabelEdit(bool&, const QString& newText) {
    const QString proc = QStringLiteral("trvGroups_AfterLabelEdit");
    trail.step(proc, [&] {
        current_ = pGetButton(trvGroups_->selectedNode());
        if (!current_)
            platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet, QStringLiteral("ctxGroups"));
        current_->setCaption(newText);
        // pUploadButton takes the caption from this box; an old text left here would undo the new
        // label at the next upload.
        txtCaption_->setText(newText);
        // Needed although the box reports changes itself: setText emits nothing when the text is
        // already the same.
        setChanged(true);
    });
}

// ---- adding and removing

void ctxGroups::cmdAdd_Click() {
    const QString proc = QStringLiteral("cmdAdd_Click");
    if (!current_) return;
    // pLoadGroups refills the panel from the working copy, so typed settings not uploaded by then
    // would be lost.
    if (!trail.step(proc, [&] { pUploadButton(); })) return;
    OBButtonPtr added;
    if (!trail.step(proc, [&] {
            // The selection decides what is added: an item gets a sibling in its own group, the
            // root a new group, and a group a new item. The number in the name is the count before
            // the addition, so a group with 4 items gets "New Item4".
            if (current_->Class() == 0) {
                const OBButtonsPtr items = current_->Parent()->GroupItems();
                added = items->Add(QStringLiteral("New Item%1").arg(items->Count()), nullptr, nullptr,
                                   QVariant(), QVariant(), current_->Index());
            } else if (current_->Class() == 2) {
                const OBButtonsPtr groups = current_->GroupItems();
                added = groups->Add(QStringLiteral("New Group%1").arg(groups->Count()));
            } else {
                const OBButtonsPtr items = current_->GroupItems();
                added = items->Add(QStringLiteral("New Item%1").arg(items->Count()));
            }
            added->setToolTipText(QString());
        }))
        return;
    if (!trail.step(proc, [&] {
            pLoadGroups();
            setChanged(true);
        }))
        return;
    if (!trail.step(proc, [&] {
            // The node can be found only after the reload, which creates it. Its key comes from
            // the index the button received when it was added.
            TreeNode* node = added ? trvGroups_->node(nodeKey(*added)) : nullptr;
            if (!node)
                platform::com::RaiseRuntimeError(platform::com::err::InvalidCall,
                                                 QStringLiteral("Nodes.Item"));
            trvGroups_->setCurrentItem(node);
            beginLabelEdit();
        }))
        return;
    // The reload filled the panel for the node selected before the addition. current_ and the
    // panel have to move to the new button, or the next upload would go to the old one.
    trail.step(proc, [&] {
        current_ = pGetButton(trvGroups_->selectedNode());
        pFillControls(current_);
    });
}

void ctxGroups::cmdRemove_Click() {
    trail.step(QStringLiteral("cmdRemove_Click"), [&] {
        // The root stands for the bar itself and cannot be removed.
        if (!current_ || current_->Class() == 2) return;
        current_->Parent()->GroupItems()->Remove(current_->Index());
        // Released before the reload, so that a later upload cannot write into the removed button
        // if the reload fails before it sets current_.
        current_.reset();
        pLoadGroups();
        setChanged(true);
    });
}

// ---- the panel

void ctxGroups::pFillControls(const OBButtonPtr& button) {
    if (!button) {
        picControls_->hide();
        return;
    }
    // The setText calls below emit textChanged, which would otherwise raise Modified merely
    // because another button was selected.
    filling_ = true;
    // However the fill ends, later edits must count again.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{filling_};
    try {
        // Hidden while the fields change, so no mix of two buttons is seen. If a step throws, the
        // panel stays hidden.
        picControls_->hide();
        const OBButton& b = *button;
        txtCaption_->setText(shown(b.Caption()));
        txtTooltip_->setText(shown(b.ToolTipText()));
        txtKey_->setText(b.Key());
        txtTag_->setText(modOB_Globals::SafeString(b.Tag()));
        txtIndex_->setText(QString::number(b.Index()));
        picSmall_->setPicture(b.SmallIcon());
        picLarge_->setPicture(b.LargeIcon());
        (b.IconsType() == 1 ? optIconsLarge_ : optIconsSmall_)->setChecked(true);
        chkVisible_->setChecked(b.Visible());
        chkEnabled_->setChecked(b.Enabled());
        pCenterIcons();
        // Only a group has an icon style, and pUploadButton stores it only for class 1. The root
        // can be neither hidden nor disabled from here.
        optIconsSmall_->setEnabled(b.Class() == 1);
        optIconsLarge_->setEnabled(b.Class() == 1);
        chkVisible_->setEnabled(b.Class() != 2);
        chkEnabled_->setEnabled(b.Class() != 2);
        picControls_->show();
    } catch (...) {
        trail.trace(QStringLiteral("pFillControls"));
    }
}

// The counterpart of pFillControls: writes the panel into current_ without raising Modified.
// Without a current button it does nothing, so fields left over in a hidden panel go nowhere.
void ctxGroups::pUploadButton() {
    if (!current_) return;
    OBButton& b = *current_;
    QString refusedKey;
    try {
        const QString caption = txtCaption_->text();
        // The root is skipped because its label is the fixed "Button Bar" and not its caption.
        // Other nodes get the text as typed, with line breaks as \n, while the button gets the CR
        // LF form.
        TreeNode* node = b.Class() == 2 ? nullptr : trvGroups_->node(nodeKey(b));
        if (node) node->setText(caption);
        b.setCaption(stored(caption));
        b.setToolTipText(stored(txtTooltip_->text()));
        // A key another button holds is refused; the other fields are stored all the same.
        try {
            b.setKey(txtKey_->text());
        } catch (const platform::com::ComError& e) {
            // Any other error goes on to the outer catch, and the fields after the key are then
            // not stored.
            if (e.number() != platform::com::err::KeyAlreadyAssociated) throw;
            refusedKey = txtKey_->text();
        }
        b.setTag(txtTag_->text());
        b.setSmallIcon(picSmall_->picture());
        b.setLargeIcon(picLarge_->picture());
        // 0 means small icons and 1 large, matching the test in pFillControls.
        if (b.Class() == 1) b.setIconsType(optIconsSmall_->isChecked() ? 0 : 1);
        b.setEnabled(chkEnabled_->isChecked());
        b.setVisible(chkVisible_->isChecked());
    } catch (...) {
        trail.trace(QStringLiteral("pUploadButton"));
    }
    // Shown after the fields have been stored, as the message box waits for the user. The key box
    // keeps the refused text until the panel is refilled, so another upload before that shows the
    // message again if the key is still taken.
    if (!refusedKey.isEmpty())
        platform::ui::msgBox(
            QStringLiteral("The key \"%1\" is in use by another button. The button keeps its key "
                           "\"%2\"; its other settings were stored.")
                .arg(refusedKey, b.Key()),
            platform::ui::Buttons::OK, platform::ui::Icon::Exclamation, kTitle);
}

void ctxGroups::pCenterIcons() {
    picSmall_->center();
    picLarge_->center();
}

// ---- icons

void ctxGroups::loadIcon(PreviewBox* box) {
    // A file that is no picture ends the action without a word; the preview keeps its picture.
    try {
        // A cancelled dialog ends here, with nothing changed and no Modified raised.
        if (!ComDlg_.ShowOpen()) return;
        const platform::ui::OlePicturePtr picture = platform::ui::OlePicture::load(ComDlg_.FileName);
        if (!picture) return;
        // Only the preview changes here; the button receives the picture at the next
        // pUploadButton.
        box->setPicture(picture);
        setChanged(true);
        platform::msgloop::DoEvents();
        pCenterIcons();
    } catch (...) {
    }
}

void ctxGroups::copyIcon(PreviewBox* from, PreviewBox* to, const QString& question) {
    using platform::ui::Answer;
    // Any answer other than Yes, including closing the box, leaves both previews as they were.
    if (platform::ui::msgBox(question, platform::ui::Buttons::YesNo, platform::ui::Icon::Question, kTitle) !=
        Answer::Yes)
        return;
    to->setPicture(from->picture());
    setChanged(true);
    pCenterIcons();
}

// A null picture stands for no icon. No question is asked, and the button itself keeps its icon
// until the next upload.
void ctxGroups::clearIcon(PreviewBox* box) {
    box->setPicture(nullptr);
    setChanged(true);
}

ctxOutlookBar* ctxGroups::editedControl() const {
    return control_;
}
