/*
 * Drives the groups editor as a user would, with clicks, keys and scripted dialog answers, and
 * checks its tree, its panel and its working copy of a bar. SelectionChanged loads the bar; edits
 * in the panel then belong to the current button, and moving to another node or calling
 * ApplyChanges stores them in the working copy. The bar's own groups change when ApplyChanges
 * hands that copy over. A test therefore clicks away or applies before it reads a typed value back
 * through group() or item().
 */
#include "navbar/designer/ctxGroups.h"
#include "OBButtons.h"
#include "Screenshot.h"
#include "Script.h"
#include "ctxOutlookBar.h"
#include "navbar/designer/PreviewBox.h"
#include "platform/comctl/TreeView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using platform::comctl::TreeNode;
using platform::ui::OlePicture;
using testing::HasSubstr;

namespace {

// GoogleTest builds a new fixture for each test. Members are destroyed in reverse order: the spy
// goes before the editor it watches, and the editor before the bar it was given.
class GroupsEditor : public ::testing::Test {
protected:
    // A bar with "Mail" (three items, the first two keyed) and "Tools" (one item).
    void SetUp() override {
        // Clearing after InitProperties makes Mail group 1 and Tools group 2, whatever the bar
        // starts with; the tree keys and indices in the tests rest on that.
        bar.InitProperties();
        bar.Groups()->Clear();
        const OBButtonsPtr mail = bar.Groups()->Add(QStringLiteral("Mail"))->GroupItems();
        mail->Add(QStringLiteral("Inbox"), nullptr, nullptr, QStringLiteral("a"));
        mail->Add(QStringLiteral("Sent\r\nItems"), nullptr, nullptr, QStringLiteral("b"));
        mail->Add(QStringLiteral("Drafts"));
        bar.Groups()->Add(QStringLiteral("Tools"))->GroupItems()->Add(QStringLiteral("Options"));
        ed.show();
        ed.SelectionChanged({&bar});
    }

    platform::comctl::TreeView& tree() { return *ed.trvGroups(); }
    // Positions count from 1. Each call looks the button up again, so after an add or a remove the
    // same numbers can give another button.
    OBButtonPtr group(int g) { return ed.workingRoot()->GroupItems()->Item(g); }
    OBButtonPtr item(int g, int i) { return group(g)->GroupItems()->Item(i); }
    void clickNode(const QString& key) {
        TreeNode* node = tree().node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        // visualItemRect is in viewport coordinates, so the node has to be in view before a click
        // at its centre can hit it. The assertion above returns from this helper alone; the
        // calling test goes on.
        tree().scrollToItem(node);
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(node).center());
    }
    // The label editor open in the tree, if any.
    QLineEdit* labelEditor() {
        TreeNode* node = tree().selectedNode();
        // The open editor is the index widget of the selected node, so null means either that
        // nothing is selected or that the selected label is not being edited.
        return node ? qobject_cast<QLineEdit*>(tree().indexWidget(tree().indexFromItem(node))) : nullptr;
    }
    // Sends real keys, which make QLineEdit emit textEdited as setText would not. Each character
    // is an edit of its own, and so is the Delete when there is old text to clear.
    static void type(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    uiseam::Script ui;
    ctxOutlookBar bar;
    ctxGroups ed;
    QSignalSpy modified{&ed, &ctxGroups::Modified};
};

TEST_F(GroupsEditor, ShowsTheWorkingCopyAsATreeKeyedByPosition) {
    ASSERT_EQ(tree().count(), 7);
    // Tree keys are built from positions, not from the buttons' own keys: i2g1 is item 2 of group
    // 1, whose own key is b.
    struct Node {
        const char* key;
        const char* label;
        const char* parent;
    } nodes[] = {
        {"Root", "Button Bar", nullptr}, {"g1", "Mail", "Root"},   {"i1g1", "Inbox", "g1"},
        {"i2g1", "Sent\\nItems", "g1"},  {"i3g1", "Drafts", "g1"}, {"g2", "Tools", "Root"},
        {"i1g2", "Options", "g2"},
    };
    for (const Node& n : nodes) {
        TreeNode* node = tree().node(QLatin1String(n.key));
        ASSERT_NE(node, nullptr) << n.key;
        EXPECT_EQ(node->text(), n.label);
        EXPECT_EQ(node->parentNode() ? node->parentNode()->key() : QString(), n.parent ? n.parent : "");
    }
    EXPECT_TRUE(tree().node(QStringLiteral("g1"))->isExpanded());
    EXPECT_EQ(tree().node(0)->key(), "Root");
    // The root is current: the panel shows, with what only buttons have disabled.
    EXPECT_EQ(ed.currentButton(), ed.workingRoot());
    EXPECT_FALSE(ed.picControls()->isHidden());
    EXPECT_FALSE(ed.chkVisible()->isEnabled());
    EXPECT_FALSE(ed.optIconsSmall()->isEnabled());
    EXPECT_EQ(ed.txtIndex()->text(), "0");
    EXPECT_NE(group(1), bar.Groups()->Item(1)); // a copy, not the bar's own tree
    EXPECT_EQ(modified.count(), 0);

    clickNode(QStringLiteral("i2g1"));
    EXPECT_EQ(ed.currentButton(), item(1, 2));
    EXPECT_EQ(ed.txtCaption()->text(), "Sent\\nItems");
    EXPECT_EQ(ed.txtKey()->text(), "b");
    EXPECT_EQ(ed.txtIndex()->text(), "2");
    EXPECT_TRUE(ed.chkVisible()->isEnabled());
    EXPECT_FALSE(ed.optIconsLarge()->isEnabled()); // the icon style is a group's
    EXPECT_EQ(modified.count(), 0);                // filling is no edit
    EXPECT_EQ(bar.SelectedItem(), bar.Groups()->Item(1)->GroupItems()->Item(2)); // the bar follows
    twtest::saveScreenshot(&ed, QStringLiteral("ctxGroups"));
}

TEST_F(GroupsEditor, AddingNamesTheButtonByCountAndPutsItsLabelInEdit) {
    clickNode(QStringLiteral("i2g1"));
    // The new item goes in right after the current one, at position 3, and pushes Drafts to 4. The
    // tree keys are renumbered to match.
    ed.cmdAdd()->click();
    ASSERT_EQ(group(1)->GroupItems()->Count(), 4);
    // The number is the count before the insertion, not the position: Mail held three items, so
    // the name ends in 3. In the same way Tools with one item gives New Item1 below, and the root
    // with two groups gives New Group2.
    EXPECT_EQ(item(1, 3)->Caption(), "New Item3");
    EXPECT_EQ(item(1, 3)->ToolTipText(), "");
    EXPECT_EQ(item(1, 4)->Caption(), "Drafts");
    EXPECT_EQ(tree().node(QStringLiteral("i4g1"))->text(), "Drafts");
    ASSERT_NE(tree().selectedNode(), nullptr);
    EXPECT_EQ(tree().selectedNode()->key(), "i3g1");
    EXPECT_EQ(ed.currentButton(), item(1, 3));
    ASSERT_NE(labelEditor(), nullptr);
    EXPECT_GT(modified.count(), 0);

    // The edit ends with the new caption as typed.
    labelEditor()->setText(QStringLiteral("Junk"));
    QTest::keyClick(labelEditor(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over when control returns
    EXPECT_EQ(item(1, 3)->Caption(), "Junk");
    EXPECT_EQ(ed.txtCaption()->text(), "Junk");
    EXPECT_EQ(tree().node(QStringLiteral("i3g1"))->text(), "Junk");

    clickNode(QStringLiteral("g2"));
    ed.cmdAdd()->click();
    EXPECT_EQ(item(2, 2)->Caption(), "New Item1");
    QTest::keyClick(labelEditor(), Qt::Key_Escape);
    clickNode(QStringLiteral("Root"));
    ed.cmdAdd()->click();
    EXPECT_EQ(group(3)->Caption(), "New Group2");
    EXPECT_EQ(tree().selectedNode()->key(), "g3");
}

TEST_F(GroupsEditor, AnEmptyBarGetsNewGroup0) {
    ctxOutlookBar empty;
    empty.InitProperties();
    empty.Groups()->Clear();
    ctxGroups other;
    other.show();
    other.SelectionChanged({&empty});
    ASSERT_EQ(other.currentButton(), other.workingRoot());
    // The root is current although the bar is empty, so Add has a place to put a group. The count
    // before the insertion is 0, hence New Group0, while its tree key is g1 because positions
    // start at 1.
    other.cmdAdd()->click();
    ASSERT_EQ(other.workingRoot()->GroupItems()->Count(), 1);
    EXPECT_EQ(other.workingRoot()->GroupItems()->Item(1)->Caption(), "New Group0");
    EXPECT_EQ(other.trvGroups()->selectedNode()->key(), "g1");
    EXPECT_EQ(empty.Groups()->Count(), 0); // nothing before Apply
}

TEST_F(GroupsEditor, LineBreaksAreStoredAsCrLfAndShownAsBackslashN) {
    clickNode(QStringLiteral("i1g1"));
    type(ed.txtCaption(), QStringLiteral("a\\nb"));
    type(ed.txtTooltip(), QStringLiteral("tip\\nmore"));
    type(ed.txtTag(), QStringLiteral("42"));
    // Leaving the item stores the boxes in it. The typed backslash and n, two characters, become a
    // carriage return and a line feed on the way.
    clickNode(QStringLiteral("i3g1"));
    EXPECT_EQ(item(1, 1)->Caption(), "a\r\nb");
    EXPECT_EQ(item(1, 1)->ToolTipText(), "tip\r\nmore");
    EXPECT_EQ(item(1, 1)->Tag().metaType(), QMetaType::fromType<QString>()); // always a string
    EXPECT_EQ(tree().node(QStringLiteral("i1g1"))->text(), "a\\nb");
    clickNode(QStringLiteral("i1g1"));
    EXPECT_EQ(ed.txtCaption()->text(), "a\\nb");
    EXPECT_EQ(ed.txtTooltip()->text(), "tip\\nmore");
}

TEST_F(GroupsEditor, TypingAndClickingRaiseModifiedAndTheIconStyleIsAGroupsOnly) {
    clickNode(QStringLiteral("g1"));
    QTest::keyClicks(ed.txtKey(), QStringLiteral("mk"));
    // One signal per keystroke, two for m and k; the two clicks that follow add one each and make
    // 4.
    EXPECT_EQ(modified.count(), 2);
    ed.optIconsLarge()->click();
    ed.chkEnabled()->click();
    EXPECT_EQ(modified.count(), 4);
    clickNode(QStringLiteral("i1g1"));
    EXPECT_EQ(group(1)->IconsType(), 1);
    EXPECT_FALSE(group(1)->Enabled());
    EXPECT_EQ(group(1)->Key(), "mk");
    EXPECT_EQ(item(1, 1)->IconsType(), 0);
}

TEST_F(GroupsEditor, RenamingNeverTouchesTheRootAndF2WantsNoModifier) {
    ed.cmdRename()->click(); // the root is selected
    EXPECT_EQ(labelEditor(), nullptr);
    clickNode(QStringLiteral("g2"));
    for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(&tree(), Qt::Key_F2, m);
        EXPECT_EQ(labelEditor(), nullptr) << m;
    }
    QTest::keyClick(&tree(), Qt::Key_F2);
    ASSERT_NE(labelEditor(), nullptr);
    QTest::keyClick(labelEditor(), Qt::Key_Escape);
    EXPECT_EQ(group(2)->Caption(), "Tools");

    ed.cmdRename()->click();
    EXPECT_NE(labelEditor(), nullptr);
    QTest::keyClick(labelEditor(), Qt::Key_Escape);
    const QRect g1 = tree().visualItemRect(tree().node(QStringLiteral("g1")));
    QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, g1.center());
    EXPECT_NE(labelEditor(), nullptr);
    QTest::keyClick(labelEditor(), Qt::Key_Escape);
    const QRect root = tree().visualItemRect(tree().node(QStringLiteral("Root")));
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, root.center());
    QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, root.center());
    EXPECT_EQ(labelEditor(), nullptr);
}

TEST_F(GroupsEditor, RemoveNeverAsksAndLeavesTheRootAlone) {
    ed.cmdRemove()->click(); // the root
    EXPECT_EQ(ed.workingRoot()->GroupItems()->Count(), 2);
    EXPECT_EQ(modified.count(), 0);
    clickNode(QStringLiteral("g1"));
    ed.cmdRemove()->click();
    ASSERT_EQ(ed.workingRoot()->GroupItems()->Count(), 1);
    EXPECT_EQ(group(1)->Caption(), "Tools");
    EXPECT_EQ(tree().selectedNode()->key(), "g1"); // the group that moved into its place
    EXPECT_EQ(ed.currentButton(), group(1));
    EXPECT_EQ(modified.count(), 1);
    // After the last group goes, no button is current, not even the root. The panel hides, and Add
    // has nothing to add to, so the count stays 0.
    ed.cmdRemove()->click();
    EXPECT_EQ(ed.workingRoot()->GroupItems()->Count(), 0);
    EXPECT_EQ(ed.currentButton(), nullptr);
    EXPECT_TRUE(ed.picControls()->isHidden());
    ed.cmdAdd()->click(); // without a current button nothing happens
    EXPECT_EQ(ed.workingRoot()->GroupItems()->Count(), 0);
    EXPECT_EQ(bar.Groups()->Count(), 2);
}

TEST_F(GroupsEditor, ApplyHandsTheCopyOverAndSelectsTheCurrentButton) {
    clickNode(QStringLiteral("i3g1"));
    type(ed.txtCaption(), QStringLiteral("Outbox"));
    EXPECT_EQ(bar.Groups()->Item(1)->GroupItems()->Item(3)->Caption(), "Drafts");
    // Moving on stores Outbox in the working copy and makes Options the current button, which is
    // the one the bar selects after the apply.
    clickNode(QStringLiteral("i1g2"));
    ed.ApplyChanges();
    EXPECT_EQ(bar.Groups()->Item(1)->GroupItems()->Item(3)->Caption(), "Outbox");
    EXPECT_EQ(bar.SelectedGroup(), bar.Groups()->Item(2));
    EXPECT_EQ(bar.SelectedItem(), bar.Groups()->Item(2)->GroupItems()->Item(1));
    // The working copy stays the editor's.
    EXPECT_NE(group(1), bar.Groups()->Item(1));
    ed.SelectionChanged({&bar});
    EXPECT_EQ(ed.currentButton(), item(2, 1));
}

TEST_F(GroupsEditor, ARefusedKeyStoresTheOtherFieldsAndSaysSo) {
    clickNode(QStringLiteral("i2g1"));
    type(ed.txtKey(), QStringLiteral("a"));
    type(ed.txtCaption(), QStringLiteral("Archive"));
    ed.chkVisible()->click();
    // The message comes up inside ApplyChanges, so its expectation has to be in the script before
    // the call.
    ui.message(HasSubstr("\"a\" is in use"))
        .title(uiseam::text(QStringLiteral("Groups Property Page")))
        .icon(uiseam::Icon::Exclamation);
    ed.ApplyChanges();
    EXPECT_TRUE(ui.done());
    // The refusal keeps the old key b but holds back nothing else: caption and visibility are
    // stored in the working copy, and the copy still goes over to the bar.
    EXPECT_EQ(item(1, 2)->Key(), "b");
    EXPECT_EQ(item(1, 2)->Caption(), "Archive");
    EXPECT_FALSE(item(1, 2)->Visible());
    EXPECT_EQ(bar.Groups()->Item(1)->GroupItems()->Item(2)->Caption(), "Archive");
}

TEST_F(GroupsEditor, IconsLoadCopyOnYesAndClear) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(0xFF336699);
    ASSERT_TRUE(image.save(path));
    clickNode(QStringLiteral("g1"));

    ui.openFile(uiseam::text(QString()), std::nullopt);
    ed.cmdSmallIcon()->click();
    EXPECT_EQ(modified.count(), 0);
    ui.openFile(uiseam::text(QString()), path);
    ed.cmdSmallIcon()->click();
    ASSERT_NE(ed.picSmall()->picture(), nullptr);
    EXPECT_EQ(ed.picSmall()->image()->pos(), QPoint(4, 4)); // in the middle of 40 by 40
    EXPECT_EQ(modified.count(), 1);

    // Copying asks first. No leaves the large icon empty; Yes makes both boxes hold the same
    // picture object, which the large one must keep when the small one is cleared.
    ui.message(uiseam::text(QStringLiteral("Do you want to copy small icon to large icon?")),
               uiseam::Answer::No)
        .buttons(uiseam::Buttons::YesNo)
        .title(uiseam::text(QStringLiteral("Groups Property Page")));
    ed.cmdSmallCopy()->click();
    EXPECT_EQ(ed.picLarge()->picture(), nullptr);
    ui.message(uiseam::text(QStringLiteral("Do you want to copy small icon to large icon?")),
               uiseam::Answer::Yes);
    ed.cmdSmallCopy()->click();
    EXPECT_EQ(ed.picLarge()->picture(), ed.picSmall()->picture());
    ed.cmdSmallClear()->click();
    EXPECT_EQ(ed.picSmall()->picture(), nullptr);
    // Loading, the confirmed copy and clearing raise one signal each. The cancelled file dialog
    // and the No add none.
    EXPECT_EQ(modified.count(), 3);
    clickNode(QStringLiteral("g2"));
    EXPECT_EQ(group(1)->SmallIcon(), nullptr);
    ASSERT_NE(group(1)->LargeIcon(), nullptr);
    EXPECT_EQ(group(1)->LargeIcon()->image(), image);
}

} // namespace
