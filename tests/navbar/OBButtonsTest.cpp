/*
 * Checks the tree of buttons behind the bar: groups in a root collection, items in each group,
 * their keys, positions and selection, and the byte form the tree is stored in. A stub takes the
 * place of the bar and is reached through a hook on the root button, so changes in the tree call
 * back into it and leave a log of events. Tree builds a small known set on top of it and writes
 * the state as one line of text for comparison. Stored bytes are read into a second stub to show
 * that nothing depends on the first.
 */
#include "OBButtons.h"
#include "IOBControl.h"
#include "OBButton.h"
#include "modOB_ErrorHandling.h"
#include "platform/com/ComError.h"
#include "platform/ui/PropertyBag.h"

#include <QImage>
#include <QObject>
#include <functional>
#include <gtest/gtest.h>

using platform::com::ComError;
using platform::ui::OlePicture;
using platform::ui::PropertyBag;

namespace {

// Plays the bar: keeps the selection, logs its change events and redraw requests.
class StubControl : public IOBControl {
public:
    // The root gets class 2; groups below it report 1 and items 0. The hook hands out a plain
    // pointer to this stub, so the stub has to stay at its address for as long as the tree may ask
    // for its control.
    StubControl() : root_(std::make_shared<OBButton>()) {
        root_->setClass(2);
        root_->GetControl = [this](IOBControl*& c) { c = this; };
    }
    std::shared_ptr<OBButton> SelectedGroup() const override { return group_; }
    void setSelectedGroup(const std::shared_ptr<OBButton>& g) override {
        // Selecting what is already selected logs nothing. The expected event lists rely on this,
        // as they name real changes only.
        if (g == group_) return;
        group_ = g;
        ++refreshes;
        // A cleared selection is logged with a dash, so "Group:-" means that no group is left
        // selected.
        events << QStringLiteral("Group:") + (g ? g->Caption() : QStringLiteral("-"));
    }
    std::shared_ptr<OBButton> SelectedItem() const override { return item_; }
    void setSelectedItem(const std::shared_ptr<OBButton>& i) override {
        if (i == item_) return;
        item_ = i;
        ++refreshes;
        events << QStringLiteral("Item:") + (i ? i->Caption() : QStringLiteral("-"));
    }
    std::shared_ptr<OBButtons> Groups() override { return root_->GroupItems(); }
    void RefreshControl() override { ++refreshes; }
    void pCalcMetrics() override { ++metrics; }

    std::shared_ptr<OBButton> root_;
    std::shared_ptr<OBButton> group_, item_;
    QStringList events;
    int refreshes = 0;
    int metrics = 0;
};

// Groups A, B, C keyed "ka", "kb", "kc"; A holds items a1, a2, a3 keyed "a1".."a3", B holds b1.
struct Tree {
    // The bar is declared before groups because members are initialized in this order and groups
    // is taken from the bar.
    StubControl bar;
    std::shared_ptr<OBButtons> groups = bar.Groups();
    Tree() {
        for (const char* g : {"A", "B", "C"})
            groups->Add(QLatin1String(g), nullptr, nullptr,
                        QStringLiteral("k") + QString(QLatin1String(g)).toLower());
        for (const char* i : {"a1", "a2", "a3"})
            groups->Item(1)->GroupItems()->Add(QLatin1String(i), nullptr, nullptr, QLatin1String(i));
        groups->Item(2)->GroupItems()->Add(QStringLiteral("b1"));
        // Adding A as the first group has already selected it and logged "Group:A". Clearing the
        // log lets every test start with an empty one while A stays selected.
        bar.events.clear();
    }
    // Takes the group's letter in lower case, as in item("b", 1) for the key "kb", and a position
    // counted from 1. Going by key still finds the group after others have been added or removed.
    std::shared_ptr<OBButton> item(const char* group, int i) {
        return groups->Item(QStringLiteral("k") + QLatin1String(group))->GroupItems()->Item(i);
    }
    // "A[a1 a2 a3] B*[b1] C" with * on the selection.
    QString state() {
        QStringList out;
        for (const auto& g : groups->NewEnum()) {
            QString s = g->Caption() + (bar.SelectedGroup() == g ? "*" : "");
            // A group may have no item collection at all, so the pointer is tested before the
            // count. Empty and missing collections both print as the bare caption.
            if (auto items = g->frGroupItems(); items && items->Count()) {
                QStringList names;
                for (const auto& i : items->NewEnum())
                    names << i->Caption() + (bar.SelectedItem() == i ? "*" : "");
                s += "[" + names.join(' ') + "]";
            }
            out << s;
        }
        return out.join(' ');
    }
};

// Each case changes a fresh tree and compares both the order of events and the final state. An
// item's group is selected before the item itself, and when a group goes, a selected item in it is
// cleared before the selection moves to the neighbour.
TEST(OBButtons, SelectionFollowsTheTreeThroughEveryChange) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> act;
        QStringList events;
        QString state;
    };
    const Case cases[] = {
        {"nothing", [](Tree&) {}, {}, "A*[a1 a2 a3] B[b1] C"},
        {"an item of another group selects its group first",
         [](Tree& t) { t.item("b", 1)->setSelected(true); },
         {"Group:B", "Item:b1"},
         "A[a1 a2 a3] B*[b1*] C"},
        {"false on the second item selects the first",
         [](Tree& t) { t.item("a", 2)->setSelected(false); },
         {"Item:a1"},
         "A*[a1* a2 a3] B[b1] C"},
        {"false on the first item selects itself",
         [](Tree& t) { t.item("a", 1)->setSelected(false); },
         {"Item:a1"},
         "A*[a1* a2 a3] B[b1] C"},
        {"removing the selected group selects the one moving up",
         [](Tree& t) { t.groups->Remove(QStringLiteral("KA")); },
         {"Group:B"},
         "B*[b1] C"},
        {"removing the selected last group selects the new last",
         [](Tree& t) {
             // Selecting C logs the first event. Removing it leaves no group at position 3, so the
             // selection falls back to B, the new last one.
             t.groups->Item(3)->setSelected(true);
             t.groups->Remove(3);
         },
         {"Group:C", "Group:B"},
         "A[a1 a2 a3] B*[b1]"},
        {"removing a group with the selected item clears the item",
         [](Tree& t) {
             // Group A is already selected, so only the item is logged here. The removal then logs
             // "Item:-" before "Group:B".
             t.item("a", 3)->setSelected(true);
             t.groups->Remove(1);
         },
         {"Item:a3", "Item:-", "Group:B"},
         "B*[b1] C"},
        {"clear walks the selection group by group",
         [](Tree& t) { t.groups->Clear(); },
         {"Group:B", "Group:C", "Group:-"},
         ""},
        {"a missing key or position removes nothing",
         [](Tree& t) {
             t.groups->Remove(QStringLiteral("nope"));
             t.groups->Remove(7);
         },
         {},
         "A*[a1 a2 a3] B[b1] C"},
        {"add before and after by key and position",
         [](Tree& t) {
             // The last two arguments of Add are the button to insert before and the one to insert
             // after, each given as key or position. X goes before B, giving A X B C; Y then goes
             // after position 1, giving A Y X B C.
             t.groups->Add("X", nullptr, nullptr, QVariant(), QStringLiteral("kb"));
             t.groups->Add("Y", nullptr, nullptr, QVariant(), QVariant(), 1);
         },
         {},
         "A*[a1 a2 a3] Y X B[b1] C"},
        {"re-keying keeps the place",
         [](Tree& t) {
             t.item("a", 2)->setKey(QStringLiteral("new"));
             t.groups->Item(2)->setKey(QString());
         },
         {},
         "A*[a1 a2 a3] B[b1] C"},
    };
    for (const auto& c : cases) {
        Tree t;
        c.act(t);
        EXPECT_EQ(t.bar.events, c.events) << c.name;
        EXPECT_EQ(t.state(), c.state) << c.name;
    }
}

// A string looks a button up by key, ignoring case, and a number by its position from 1. Index
// counts all siblings, while Position counts the visible ones only.
TEST(OBButtons, KeysIndexesAndVisiblePositions) {
    Tree t;
    auto a = t.groups->Item(1)->GroupItems();
    EXPECT_EQ(a->Item(QStringLiteral("A2"))->Caption(), QStringLiteral("a2"));
    EXPECT_EQ(a->Item("a3"), a->Item(3));
    a->Item(2)->setKey(QStringLiteral("Mid"));
    // A key keeps the case it was given, although lookups ignore it. The old key stops working as
    // soon as the new one is set.
    EXPECT_EQ(a->Item(2)->Key(), QStringLiteral("Mid"));
    EXPECT_TRUE(a->Exists(QStringLiteral("mid")));
    EXPECT_FALSE(a->Exists(QStringLiteral("a2")));
    // An empty key: reachable by position only.
    a->Item(3)->setKey(QString());
    EXPECT_FALSE(a->Exists(QStringLiteral("a3")));
    EXPECT_EQ(a->Item(3)->Caption(), QStringLiteral("a3"));
    EXPECT_EQ(a->Item(3)->Index(), 3);

    // Two hidden and one visible sibling before it: position 2.
    auto items = t.groups->Item(3)->GroupItems();
    for (const char* c : {"h1", "v1", "h2", "x"})
        items->Add(QLatin1String(c));
    items->Item(1)->setVisible(false);
    items->Item(3)->setVisible(false);
    EXPECT_EQ(items->Item(4)->Position(), 2);
    EXPECT_EQ(items->ItemByPosition(2), items->Item(4));
    // ItemByPosition answers null for a position that is not there, unlike Item, which throws for
    // a missing key or number.
    EXPECT_EQ(items->ItemByPosition(3), nullptr);
    EXPECT_EQ(items->ItemByPosition(0), nullptr);
    EXPECT_EQ(items->Item(4)->Index(), 4);

    EXPECT_TRUE(t.groups->Exists(t.groups->Item(2)));
    // This reference keeps the button alive after its removal, so the test can see that it was cut
    // off from parent, control and items.
    const auto removed = t.groups->Item(2);
    t.groups->Remove(2);
    EXPECT_FALSE(t.groups->Exists(removed));
    EXPECT_EQ(removed->Parent(), nullptr);
    EXPECT_EQ(removed->Control(), nullptr);
    EXPECT_EQ(removed->frGroupItems(), nullptr);
    EXPECT_EQ(removed->Index(), 0);

    // Position 0 is as invalid as one past the end, since counting starts at 1.
    for (const QVariant& missing : {QVariant(QStringLiteral("zz")), QVariant(0), QVariant(9)}) {
        EXPECT_THROW(t.groups->Item(missing), ComError) << missing.toString().toStdString();
        EXPECT_FALSE(t.groups->Exists(missing));
    }
}

TEST(OBButtons, AHeldKeyIsRefusedWithNothingChanged) {
    Tree t;
    // Adding: 457 raised, nothing inserted, the owner of the key untouched.
    try {
        t.groups->Add(QStringLiteral("Server"), nullptr, nullptr, QStringLiteral("KA"));
        ADD_FAILURE() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 457);
    }
    EXPECT_EQ(t.groups->Count(), 3);
    // Removing by the disputed key must hit A, its first owner. If the refused button had taken
    // the key over, the wrong group would be gone.
    t.groups->Remove(QStringLiteral("ka"));
    EXPECT_EQ(t.state(), QStringLiteral("B*[b1] C"));

    // Re-keying onto a sibling's key: 457, the button keeps its key and place.
    auto a = t.item("b", 1)->Parent()->GroupItems();
    a->Add(QStringLiteral("b2"), nullptr, nullptr, QStringLiteral("two"));
    a->Add(QStringLiteral("b3"), nullptr, nullptr, QStringLiteral("three"));
    try {
        // "TWO" clashes with "two" because keys are compared without regard to case. The button
        // being re-keyed must not lose its old key on the way, which the lookup of "three" below
        // checks.
        a->Item(3)->setKey(QStringLiteral("TWO"));
        ADD_FAILURE() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 457);
    }
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(a->Item(QStringLiteral("three"))->Index(), 3);
    EXPECT_EQ(a->Item(QStringLiteral("two"))->Caption(), QStringLiteral("b2"));
    // Its own key in another case is no clash.
    a->Item(3)->setKey(QStringLiteral("THREE"));
    EXPECT_EQ(a->Item(3)->Key(), QStringLiteral("THREE"));
    // A before or after that is not there: refused too.
    EXPECT_THROW(a->Add(QStringLiteral("b4"), nullptr, nullptr, QVariant(), QStringLiteral("none")),
                 ComError);
    EXPECT_EQ(a->Count(), 3);
}

// The first group added is selected at once, while an added item never changes the selection. A
// new button also starts enabled and visible, with its caption as the tool tip text.
TEST(OBButtons, FirstGroupIsSelectedButNotTheFirstItem) {
    StubControl bar;
    bar.Groups()->Add(QStringLiteral("One"));
    bar.Groups()->Add(QStringLiteral("Two"));
    bar.Groups()->Item(2)->GroupItems()->Add(QStringLiteral("i"));
    EXPECT_EQ(bar.events, QStringList{"Group:One"});
    EXPECT_EQ(bar.Groups()->Item(1)->Class(), 1);
    EXPECT_EQ(bar.Groups()->Item(2)->GroupItems()->Item(1)->Class(), 0);
    EXPECT_EQ(bar.Groups()->Item(2)->GroupItems()->Item(1)->GroupItems()->frChildClass(), 0);
    EXPECT_EQ(bar.Groups()->Item(1)->ToolTipText(), QStringLiteral("One"));
    EXPECT_TRUE(bar.Groups()->Item(1)->Enabled() && bar.Groups()->Item(1)->Visible());
    EXPECT_TRUE(bar.root_->Selected());
    EXPECT_TRUE(bar.Groups()->Item(1)->Selected());
    EXPECT_FALSE(bar.Groups()->Item(2)->Selected());

    // Adding buttons may have asked for measuring too, so only the increase counts: a change of
    // icon type asks for it exactly once.
    const int before = bar.metrics;
    bar.Groups()->Item(2)->setIconsType(1);
    EXPECT_EQ(bar.metrics, before + 1);
}

// Without the hook on the root there is no control to hold a selection. Selecting then has no
// effect, nothing reports itself as selected, not even the root, and removal works as usual.
TEST(OBButtons, ATreeWithoutAControlSelectsNothing) {
    auto root = std::make_shared<OBButton>();
    root->setClass(2);
    auto groups = root->GroupItems();
    auto g = groups->Add(QStringLiteral("G"));
    auto i = g->GroupItems()->Add(QStringLiteral("I"));
    EXPECT_EQ(g->Control(), nullptr);
    EXPECT_FALSE(g->Selected());
    EXPECT_FALSE(root->Selected());
    i->setSelected(true);
    EXPECT_FALSE(i->Selected());
    groups->Remove(1);
    EXPECT_EQ(groups->Count(), 0);
}

// The one group of the documented example: Mail keyed MAIL with large icons, and Inbox.
TEST(OBButtons, TheStoredTreeHoldsExactlyItsEntries) {
    StubControl bar;
    auto mail = bar.Groups()->Add(QStringLiteral("Mail"), nullptr, nullptr, QStringLiteral("MAIL"));
    mail->setIconsType(1);
    mail->GroupItems()->Add(QStringLiteral("Inbox"));
    PropertyBag bag;
    bag.setContents(bar.Groups()->Contents());
    // Cn holds the number of buttons, and the other names end in the button's position. G1 carries
    // the items as a bag of their own inside the first one, which is how the tree nests.
    EXPECT_EQ(bag.keys(), (QStringList{"Cn", "C1", "K1", "T1", "CL1", "G1", "I1"}));
    EXPECT_EQ(bag.readProperty("CL1").toInt(), 1);
    PropertyBag items;
    items.setContents(bag.readProperty("G1").toByteArray());
    // Inbox has no key, class 0 and no items of its own, so no entries are written for these.
    EXPECT_EQ(items.keys(), (QStringList{"Cn", "C1", "T1"}));
    EXPECT_EQ(items.readProperty("T1").toString(), QStringLiteral("Inbox"));
}

TEST(OBButtons, ContentsCarriesTheWholeTreeToAnotherControl) {
    Tree t;
    auto a = t.groups->Item(1);
    a->setIconsType(1);
    a->setToolTipText(QStringLiteral("Group A tip"));
    a->setTag(42);
    QImage img(4, 4, QImage::Format_ARGB32);
    // One opaque pixel on a transparent ground makes the later image comparison cover the alpha
    // channel as well as the colours.
    img.fill(qRgba(0, 0, 0, 0));
    img.setPixel(1, 2, qRgba(200, 100, 50, 255));
    a->setLargeIcon(OlePicture::fromImage(img, OlePicture::Icon));
    a->GroupItems()->Item(2)->setVisible(false);
    a->GroupItems()->Item(3)->setEnabled(false);
    a->GroupItems()->Item(3)->setTag(QStringLiteral("three"));
    t.groups->Item(3)->GroupItems(); // looked at only: stored empty, read back empty
    // An object tag cannot be stored: traced and left empty, the rest still saves.
    QObject object;
    t.groups->Item(2)->setTag(QVariant::fromValue(&object));

    const QByteArray bytes = t.groups->Contents();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(modOB_ErrorHandling::CurrentError().source.contains("OutlookBar.OBButtons.Contents [get]"));

    StubControl other;
    // Reading the tree into an empty bar also selects its first group, just as adding groups one
    // by one does.
    other.Groups()->setContents(bytes);
    auto g = other.Groups();
    ASSERT_EQ(g->Count(), 3);
    EXPECT_EQ(other.SelectedGroup(), g->Item(1));
    EXPECT_EQ(g->Item(1)->Caption(), QStringLiteral("A"));
    EXPECT_EQ(g->Item(1)->Key(), QStringLiteral("ka"));
    EXPECT_EQ(g->Item(1)->ToolTipText(), QStringLiteral("Group A tip"));
    EXPECT_EQ(g->Item(1)->Tag(), QVariant(42));
    EXPECT_EQ(g->Item(1)->IconsType(), 1);
    EXPECT_EQ(g->Item(1)->Class(), 1);
    ASSERT_TRUE(g->Item(1)->LargeIcon());
    EXPECT_EQ(g->Item(1)->LargeIcon()->image(), img);
    EXPECT_EQ(g->Item(1)->SmallIcon(), nullptr);
    auto items = g->Item(1)->GroupItems();
    ASSERT_EQ(items->Count(), 3);
    EXPECT_FALSE(items->Item(2)->Visible());
    EXPECT_FALSE(items->Item(3)->Enabled());
    EXPECT_EQ(items->Item(3)->Tag(), QVariant(QStringLiteral("three")));
    // The key must find the item in the new tree, and its parent must be the new group rather than
    // the one it was stored from.
    EXPECT_EQ(items->Item(QStringLiteral("a3"))->Parent(), g->Item(1));
    EXPECT_FALSE(g->Item(2)->Tag().isValid());
    ASSERT_NE(g->Item(3)->frGroupItems(), nullptr);
    EXPECT_EQ(g->Item(3)->frGroupItems()->Count(), 0);
    EXPECT_EQ(g->Item(2)->frGroupItems()->Count(), 1);
    // Read and written again: the same bytes.
    t.groups->Item(2)->setTag(QVariant());
    EXPECT_EQ(g->Contents(), t.groups->Contents());
}

TEST(OBButtons, ABadOrRepeatedStoreLosesNothingAndRedrawsAgain) {
    Tree t;
    const QByteArray good = t.groups->Contents();
    const QString before = t.state();

    // Not a bag: the collection stays as it was.
    for (const QByteArray& bad : {QByteArray("garbage"), good.left(good.size() - 3), QByteArray()}) {
        // Besides plain garbage, a good store cut short by 3 bytes and an empty one are tried.
        // Each must be turned down before the existing buttons are touched.
        t.groups->setContents(bad);
        EXPECT_EQ(t.state(), before);
    }

    // A key repeated in the store: the later button is skipped, the rest is read.
    PropertyBag bag;
    bag.writeProperty("Cn", 3);
    bag.writeProperty("C1", QStringLiteral("first"));
    bag.writeProperty("K1", QStringLiteral("help"));
    bag.writeProperty("C2", QStringLiteral("again"));
    bag.writeProperty("K2", QStringLiteral("HELP"));
    bag.writeProperty("C3", QStringLiteral("last"));
    StubControl other;
    other.Groups()->setContents(bag.contents());
    // "HELP" is the same key as "help", so of three stored buttons two remain and the third moves
    // up to position 2.
    EXPECT_EQ(other.Groups()->Count(), 2);
    EXPECT_EQ(other.Groups()->Item(2)->Caption(), QStringLiteral("last"));

    // A value of the wrong type part-way: what was read stays, and redraws come back.
    PropertyBag broken;
    broken.writeProperty("Cn", 2);
    broken.writeProperty("C1", QStringLiteral("kept"));
    // Text where a number is expected stops the reading at the first button. That button stays
    // with the caption it already had, and the second one is not reached.
    broken.writeProperty("I1", QStringLiteral("large"));
    broken.writeProperty("C2", QStringLiteral("never read"));
    StubControl third;
    third.Groups()->setContents(broken.contents());
    ASSERT_EQ(third.Groups()->Count(), 1);
    EXPECT_EQ(third.Groups()->Item(1)->Caption(), QStringLiteral("kept"));
    // Counted after the failed load, so that exactly one more redraw shows that requests get
    // through to the control again.
    const int refreshes = third.refreshes;
    third.Groups()->pRefreshControl();
    EXPECT_EQ(third.refreshes, refreshes + 1);
}

} // namespace
