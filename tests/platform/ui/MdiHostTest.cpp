#include "platform/ui/MdiHost.h"
#include "platform/ui/Form.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using platform::ui::Form;
using platform::ui::MdiHost;

namespace {

class MdiHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.resize(400, 300);
        host_.show();
    }
    Form* child(const char* name) {
        auto* f = new Form;
        f->setObjectName(QString::fromLatin1(name));
        return f;
    }
    MdiHost host_;
};

TEST_F(MdiHostTest, ChildrenFillTheAreaAndTheActiveOneIsReported) {
    QSignalSpy activated(&host_, &MdiHost::childActivated);
    Form* first = child("fFirst");
    Form* second = child("fSecond");

    host_.addChild(first);
    EXPECT_TRUE(host_.holds(first));
    EXPECT_FALSE(first->isVisible()) << "an added child stays hidden until shown";

    // Each child shown comes to the front maximised, filling the area.
    for (Form* f : {first, second, first}) {
        host_.showChild(f);
        QCoreApplication::processEvents();
        EXPECT_EQ(host_.activeChild(), f);
        // The one in front says so; the other, in the area behind it, does not.
        EXPECT_TRUE(MdiHost::inFront(f));
        if (Form* other = f == first ? second : first; host_.holds(other)) {
            EXPECT_FALSE(MdiHost::inFront(other));
        }
        QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isMaximized()) << f->objectName().toStdString();
        EXPECT_EQ(f->size(), host_.viewport()->size()) << f->objectName().toStdString();
    }
    Form alone;
    EXPECT_TRUE(MdiHost::inFront(&alone)) << "a form in no host is in front of nothing else";
    host_.addChild(second); // again: nothing
    EXPECT_EQ(host_.children().size(), 2);
    QList<QWidget*> order;
    for (const auto& args : activated)
        order << args.at(0).value<QWidget*>();
    EXPECT_EQ(order, (QList<QWidget*>{first, second, first}));
}

TEST_F(MdiHostTest, ADestroyedChildLeavesTheArea) {
    Form* only = child("fOnly");
    host_.showChild(only);
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(only->parentWidget());
    QSignalSpy activated(&host_, &MdiHost::childActivated);

    delete only;
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }));
    EXPECT_TRUE(host_.children().isEmpty());
    EXPECT_EQ(host_.activeChild(), nullptr);
    ASSERT_FALSE(activated.isEmpty());
    EXPECT_EQ(activated.last().at(0).value<QWidget*>(), nullptr);
}

TEST_F(MdiHostTest, AChildHiddenLeavesTheOneInFrontFillingTheArea) {
    // The disconnect's order: the welcome page comes to the front, the views are hidden (their
    // deletion waits for whatever runs beneath) and deleted later. Meanwhile a view may come to
    // the front again (the focus goes back to it): the area restores every other child then.
    const struct {
        const char* what;
        bool viewInFrontAgain;
    } cases[] = {{"the welcome page stays in front", false}, {"a view comes to the front again", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form* welcome = child("fWelcome");
        QPointer<Form> domains = child("fDomains");
        QPointer<Form> mailboxes = child("fMailboxes");
        host_.addChild(welcome);
        host_.showChild(domains);
        host_.showChild(mailboxes);
        host_.showChild(welcome);
        if (c.viewInFrontAgain)
            host_.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(mailboxes->parentWidget()));
        QCoreApplication::processEvents();

        for (Form* view : {domains.data(), mailboxes.data()}) {
            view->hide();
            EXPECT_FALSE(view->parentWidget()->isVisible())
                << "no empty frame left to draw or bring in front";
        }
        QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(welcome->parentWidget());
        EXPECT_EQ(host_.activeChild(), welcome);
        EXPECT_TRUE(frame->isMaximized());
        domains->deleteLater();
        mailboxes->deleteLater();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !domains && !mailboxes && host_.children().size() == 1; }));
        EXPECT_EQ(host_.activeChild(), welcome);
        EXPECT_TRUE(frame->isMaximized());
        EXPECT_EQ(welcome->size(), host_.viewport()->size());

        // Shown again, a hidden child comes back with its frame.
        Form* again = child("fAgain");
        host_.showChild(again);
        again->hide();
        host_.showChild(again);
        EXPECT_TRUE(again->parentWidget()->isVisible());
        EXPECT_EQ(host_.activeChild(), again);
        delete again;
        delete welcome;
        ASSERT_TRUE(QTest::qWaitFor([&] { return host_.children().isEmpty(); }));
    }
}

} // namespace
