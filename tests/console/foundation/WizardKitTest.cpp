// The wizard kit as a four-page wizard uses it: Next's caption and Back by the way a page is
// reached, the page label kept in step, branches of Back, each page's focus and default
// button, and the buttons locked while the wizard works.
#include "console/foundation/WizardKit.h"

#include "platform/ui/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Four pages: a choice, a page with a text box, one with an Add button, a summary.
struct FourPages {
    // The values double as page indexes from 0, so Summary + 1 is the page count, 4.
    enum Page { Choice, Box, List, Summary };
    FourPages() {
        auto* layout = new QVBoxLayout(&form);
        kit = std::make_unique<WizardKit>(&form, layout);
        kit->AddPages(Summary + 1);
        label = kit->AddPageLabel();
        box = new QLineEdit(kit->Page(Box));
        add = new QPushButton(QStringLiteral("&Add"), kit->Page(List));
        browse = new QPushButton(QStringLiteral("&Browse..."), kit->Page(Box));
        // The three pointers are null until this call fills them in, so nothing may use them
        // earlier.
        kit->AddButtons(layout, back, next, cancel);
    }
    // Declared before the kit so that it is destroyed after it. The raw pointers below are not
    // deleted here, since the widgets belong to their Qt parents.
    platform::ui::Form form;
    std::unique_ptr<WizardKit> kit;
    QLabel* label = nullptr;
    QLineEdit* box = nullptr;
    QPushButton* add = nullptr;
    QPushButton* browse = nullptr;
    QPushButton* back = nullptr;
    QPushButton* next = nullptr;
    QPushButton* cancel = nullptr;
};

TEST(WizardKit, NextReadsFinishOnlyOnThePagesNamedWhenReachedGoingForward) {
    FourPages w;
    w.kit->setFinishPages(FourPages::List, FourPages::List);
    EXPECT_EQ(w.label->text(), "0");
    // The form is not shown in this test, so isVisible would be false whatever the kit did;
    // isVisibleTo asks whether the label would appear along with the form.
    EXPECT_FALSE(w.label->isVisibleTo(&w.form));
    EXPECT_EQ(w.label->objectName(), "lblCurrentFrame");
    EXPECT_EQ(w.kit->Page(2)->objectName(), "pbFrame(2)");

    struct Step {
        bool forward;
        int page;
        const char* caption;
        bool back;
    };
    // List is reached both ways: going forward it reads Finish, coming back to it reads Next.
    // Summary lies past the range List to List and so reads Next even going forward. The last step
    // advances to Choice, already the current page, and Back stays off there because it is the
    // first page.
    const Step walk[] = {
        {true, FourPages::Box, "&Next >", true},      {true, FourPages::List, "&Finish", true},
        {true, FourPages::Summary, "&Next >", true},  {false, FourPages::List, "&Next >", true},
        {false, FourPages::Choice, "&Next >", false}, {true, FourPages::Choice, "&Next >", false},
    };
    for (const Step& s : walk) {
        SCOPED_TRACE(testing::Message() << (s.forward ? "to " : "back to ") << s.page);
        if (s.forward)
            w.kit->Advance(s.page);
        else
            w.kit->Retreat(s.page);
        EXPECT_EQ(w.kit->Current(), s.page);
        EXPECT_EQ(w.kit->CurrentAs<FourPages::Page>(), s.page);
        EXPECT_EQ(w.kit->pages()->currentIndex(), s.page);
        EXPECT_EQ(w.label->text(), QString::number(s.page)) << "the label follows every change";
        EXPECT_EQ(w.next->text(), s.caption);
        EXPECT_EQ(w.back->isEnabled(), s.back);
    }

    // An open range: every page from the first named on finishes; Back stops at the last page
    // that allows it.
    w.kit->setFinishPages(FourPages::List);
    // Summary is 3, past the limit of 2, so Back goes off there; it also lies in the open finish
    // range that starts at 2. Box, at 1, is below both limits and gets Next and an enabled Back.
    w.kit->setLastBackPage(FourPages::List);
    w.kit->Advance(FourPages::Summary);
    EXPECT_EQ(w.next->text(), "&Finish");
    EXPECT_FALSE(w.back->isEnabled());
    w.kit->Start(FourPages::Box);
    EXPECT_EQ(w.next->text(), "&Next >");
    EXPECT_TRUE(w.back->isEnabled());
}

TEST(WizardKit, BackFollowsItsRoutesFixedOrByTheChoiceMade) {
    FourPages w;
    bool viaBox = true;
    w.kit->setBackRoute(FourPages::List, FourPages::Choice);
    // The lambda holds viaBox by reference and the loop changes it before each query, so the route
    // has to be worked out when asked for, not when it is set.
    w.kit->setBackRoute(FourPages::Summary, [&] { return viaBox ? FourPages::Box : FourPages::List; });
    // Box has no route of its own and falls back to the page before it, 0. List would go to 1 that
    // way, but its fixed route says 0. Choice has nowhere to go, which is reported as -1.
    const struct {
        int from;
        bool viaBox;
        int to;
    } cases[] = {
        {FourPages::Box, true, FourPages::Choice},
        {FourPages::List, true, FourPages::Choice},
        {FourPages::Summary, true, FourPages::Box},
        {FourPages::Summary, false, FourPages::List},
        {FourPages::Choice, true, -1},
    };
    for (const auto& c : cases) {
        viaBox = c.viaBox;
        w.kit->Advance(c.from);
        EXPECT_EQ(w.kit->BackTarget(), c.to) << "from " << c.from << (c.viaBox ? " via the box" : "");
    }
}

TEST(WizardKit, EachPageGetsItsFocusAndDefaultButton) {
    FourPages w;
    w.box->setText(QStringLiteral("mail.example.com"));
    // setText leaves the caret at the end, so it is moved to 0 first; otherwise the check for 16,
    // the length of the text, would pass without the kit doing anything.
    w.box->setCursorPosition(0);
    w.kit->setFocus(FourPages::Box, w.box, true);
    w.kit->setFocus(FourPages::Summary, w.next);
    // Only List names a default button; the other pages fall back to Next.
    w.kit->setDefaultButton(FourPages::List, w.add);
    std::vector<int> arrived;
    w.kit->setArrival([&](int page) { arrived.push_back(page); });
    w.form.show();

    w.kit->Advance(FourPages::Box);
    // Asks the form for its own focus child, which does not depend on the window being active.
    EXPECT_EQ(w.form.focusWidget(), w.box);
    EXPECT_EQ(w.box->cursorPosition(), 16) << "the caret goes behind the text";
    EXPECT_EQ(w.form.defaultButton(), w.next);

    w.kit->Advance(FourPages::List);
    EXPECT_EQ(w.form.defaultButton(), w.add) << "Enter adds on the list page";
    EXPECT_TRUE(w.add->isDefault());
    EXPECT_FALSE(w.next->isDefault());

    w.kit->Advance(FourPages::Summary);
    EXPECT_EQ(w.form.defaultButton(), w.next);
    EXPECT_EQ(w.form.focusWidget(), w.next);

    // Unlike the Finish caption, the default button does not depend on the direction the page is
    // reached from.
    w.kit->Retreat(FourPages::List);
    EXPECT_EQ(w.form.defaultButton(), w.add);
    // Choice names no default button, so a full page change would have made Next the default. Add
    // staying default shows that this step was skipped, and no arrival is recorded either.
    w.kit->ShowOnly(FourPages::Choice);
    EXPECT_EQ(w.form.defaultButton(), w.add) << "showing alone leaves focus and buttons";
    EXPECT_EQ(arrived,
              (std::vector<int>{FourPages::Box, FourPages::List, FourPages::Summary, FourPages::List}));
}

TEST(WizardKit, LockingTakesAllButtonsAndUnlockingGivesBackWhatThePageAllows) {
    FourPages w;
    w.kit->setLastBackPage(FourPages::List);
    const struct {
        int page;
        bool back;
    } cases[] = {{FourPages::Choice, false}, {FourPages::Box, true}, {FourPages::Summary, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        w.kit->Advance(c.page);
        // Browse is a page's own button, not one of the three the kit made, so it is handed over
        // for locking and again for unlocking.
        w.kit->Lock({w.browse});
        for (QPushButton* b : {w.back, w.next, w.cancel, w.browse})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        w.kit->Unlock({w.browse});
        EXPECT_TRUE(w.next->isEnabled());
        EXPECT_TRUE(w.cancel->isEnabled());
        EXPECT_TRUE(w.browse->isEnabled());
        // Unlocking does not simply enable Back: it stays off on Choice, the first page, and on
        // Summary, which is past the limit set at List.
        EXPECT_EQ(w.back->isEnabled(), c.back);
    }
}

} // namespace
