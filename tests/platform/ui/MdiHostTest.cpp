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
        QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isMaximized()) << f->objectName().toStdString();
        EXPECT_EQ(f->size(), host_.viewport()->size()) << f->objectName().toStdString();
    }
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

} // namespace
