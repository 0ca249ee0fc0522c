/*
 * Builds a property page host over four counting pages and two selected widgets, then works its
 * buttons as a user would. The pages record each call the host makes, so the tests can tell which
 * pages were reached and how often.
 */
#include "platform/ui/PropertyPageHost.h"
#include "platform/ui/PropertyPage.h"

#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using platform::ui::PropertyPage;
using platform::ui::PropertyPageHost;

namespace {

// A page that counts what the host asks of it.
class CountingPage : public PropertyPage {
public:
    using PropertyPage::PropertyPage;
    int selections = 0;
    int applies = 0;
    QList<QWidget*> seen;

protected:
    void selectionChanged() override {
        ++selections;
        // The selection is copied during the call, so the test sees what the page could read at
        // that moment.
        seen = selectedControls();
    }
    void applyChanges() override { ++applies; }
};

class Host : public ::testing::Test {
protected:
    Host() {
        for (const char* caption : {"Formats", "Buttons", "Font", "Color"})
            pages << new CountingPage(QLatin1String(caption));
        host = new PropertyPageHost(QStringLiteral("Bar Properties"), {pages.begin(), pages.end()},
                                    {&first, &second});
    }
    // The host goes first, while the two widgets it was given as the selection still exist;
    // members are destroyed only after this body.
    ~Host() override { delete host; }

    QWidget first, second;
    QList<CountingPage*> pages;
    PropertyPageHost* host;
};

TEST_F(Host, ShowsThePagesInOrderAndHandsEachTheSelection) {
    ASSERT_EQ(host->tabs()->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(host->tabs()->tabText(i), pages[i]->caption());
        // One call each, made before the host was ever shown.
        EXPECT_EQ(pages[i]->selections, 1);
        EXPECT_EQ(pages[i]->seen, (QList<QWidget*>{&first, &second}));
    }
    EXPECT_EQ(host->tabs()->tabText(0), "Formats");
    EXPECT_EQ(host->tabs()->tabText(3), "Color");
    EXPECT_EQ(host->windowTitle(), "Bar Properties");
}

TEST_F(Host, ApplyIsOfferedOnceAPageChangedAndReachesOnlyChangedPages) {
    EXPECT_FALSE(host->applyButton()->isEnabled());
    pages[1]->setChanged(true);
    EXPECT_TRUE(host->applyButton()->isEnabled());
    host->applyButton()->click();
    EXPECT_EQ(pages[1]->applies, 1);
    for (int i : {0, 2, 3})
        EXPECT_EQ(pages[i]->applies, 0) << i;
    EXPECT_FALSE(pages[1]->changed());
    EXPECT_FALSE(host->applyButton()->isEnabled());

    // Cancel applies nothing; OK applies what changed meanwhile.
    pages[2]->setChanged(true);
    // Cancelling leaves the page marked as changed, so the same pending change is still there for
    // OK to apply.
    host->show();
    host->cancelButton()->click();
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(pages[2]->applies, 0);
    host->show();
    host->okButton()->click();
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(pages[2]->applies, 1);
    // Still 1, because Apply cleared this page's mark and OK passes over it.
    EXPECT_EQ(pages[1]->applies, 1);
}

} // namespace
