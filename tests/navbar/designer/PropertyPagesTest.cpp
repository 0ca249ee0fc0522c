/*
 * Drives the designer's property pages and its window as a user would: pages are handed a bar,
 * edited through their widgets and applied, and the bar is read back to see when a change lands.
 * The modal property host, the pickers and the message boxes are answered by replies queued on the
 * script before the call that opens them. Design files live in a temporary folder made afresh for
 * each test, and their bytes are compared to tell whether saving, closing or refusing touched the
 * disk.
 */
#include "OBButtons.h"
#include "Screenshot.h"
#include "Script.h"
#include "ctxOutlookBar.h"
#include "navbar/designer/ColorPage.h"
#include "navbar/designer/FontPage.h"
#include "navbar/designer/OBDesignerWindow.h"
#include "navbar/designer/fOB_ColorPicker.h"
#include "navbar/designer/pagFormats.h"
#include "navbar/designer/pagGroups.h"
#include "platform/comctl/TreeView.h"
#include "platform/ui/PropertyBag.h"
#include "platform/ui/PropertyPageHost.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using platform::ui::PropertyBag;
using platform::ui::PropertyPageHost;
using testing::HasSubstr;

namespace {

// A file that cannot be opened and an empty one both give an empty array; the closing test relies
// on this to read "no bytes" as "no file yet".
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bar into a bag in memory, so the result can be set against the bytes of a saved
// design file.
QByteArray storedBytes(ctxOutlookBar& bar) {
    PropertyBag bag;
    bar.WriteProperties(bag);
    return bag.contents();
}

// nodeClick is emitted by hand because no mouse event takes place here. A missing key ends only
// this helper: the ASSERT returns from it, and the calling test runs on.
void selectNode(platform::comctl::TreeView* tree, const QString& key) {
    platform::comctl::TreeNode* node = tree->node(key);
    ASSERT_NE(node, nullptr);
    tree->setCurrentItem(node);
    emit tree->nodeClick(node);
}

class Pages : public ::testing::Test {
protected:
    // Gives the bar the starting values the tests count on: a group g1 captioned "Button Group",
    // the font Tahoma and the mask colour 0xFF00FF.
    void SetUp() override { bar.InitProperties(); }

    uiseam::Script ui;
    QTemporaryDir dir;
    ctxOutlookBar bar;
};

TEST_F(Pages, EachPageFillsItselfWithItsEditorAndForwardsToIt) {
    pagFormats formats;
    pagGroups groups;
    EXPECT_EQ(formats.caption(), "Formats");
    EXPECT_EQ(groups.caption(), "Buttons");
    EXPECT_EQ(formats.ctxFormats1()->geometry(), QRect(0, 0, 465, 305));
    EXPECT_EQ(groups.ctxGroups1()->geometry(), QRect(0, 0, 465, 305));

    // Both pages get the same bar, and taking it over must not count as an edit.
    formats.setSelectedControls({&bar});
    groups.setSelectedControls({&bar});
    EXPECT_EQ(formats.ctxFormats1()->editedControl(), &bar);
    EXPECT_EQ(groups.ctxGroups1()->editedControl(), &bar);
    EXPECT_FALSE(formats.changed());
    EXPECT_FALSE(groups.changed());

    // Only the page whose editor was touched may report a change, although both pages edit the
    // same bar.
    selectNode(groups.ctxGroups1()->trvGroups(), QStringLiteral("g1"));
    groups.ctxGroups1()->txtCaption()->setText(QStringLiteral("Favourites"));
    EXPECT_TRUE(groups.changed());
    EXPECT_FALSE(formats.changed());
    EXPECT_EQ(bar.Groups()->Item(1)->Caption(), "Button Group"); // nothing before Apply
    groups.apply();
    EXPECT_EQ(bar.Groups()->Item(1)->Caption(), "Favourites");
    EXPECT_FALSE(groups.changed());
}

TEST_F(Pages, ThePropertyPagesStayAboveTheDesigner) {
    // A widget has no native window before it is created, so a designer that was never shown is
    // the case in which the pages could end up without an owner.
    for (const bool shownFirst : {true, false}) {
        SCOPED_TRACE(shownFirst ? "designer on screen" : "designer not yet on screen");
        OBDesignerWindow window;
        ASSERT_TRUE(window.open(dir.filePath(QStringLiteral("new.twpb"))));
        if (shownFirst) window.show();
        // Both start with the opposite of what is expected below, so a handler that never ran
        // makes the test fail.
        QWindow* owner = nullptr;
        bool child = true;
        ui.modal(uiseam::text(QStringLiteral("PropertyPageHost")), [&](QWidget* form) {
            // Read while the host is still open, and kept for the checks after the modal call has
            // returned.
            owner = form->windowHandle() ? form->windowHandle()->transientParent() : nullptr;
            child = !form->isWindow();
            static_cast<PropertyPageHost*>(form)->cancelButton()->click();
        });
        window.showPropertyPages();
        EXPECT_TRUE(ui.done());
        EXPECT_FALSE(child);
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(owner, window.windowHandle());
    }
}

TEST_F(Pages, TheDesignerOpensTheHostWithItsFourTabsAndAppliesTheChangedPages) {
    OBDesignerWindow window;
    ASSERT_TRUE(window.open(dir.filePath(QStringLiteral("new.twpb"))));
    ctxOutlookBar& designed = *window.bar();
    // The Formats page takes part in Apply and OK without being edited, so these bytes have to be
    // the same at the end.
    const QByteArray formatsBefore = designed.FormatControl()->Contents();
    ui.modal(uiseam::text(QStringLiteral("PropertyPageHost")), [&](QWidget* form) {
        auto* host = static_cast<PropertyPageHost*>(form);
        QTabWidget* tabs = host->tabs();
        // A wrong count leaves the handler here, before the indexes into pages() below could run
        // past the end.
        ASSERT_EQ(tabs->count(), 4);
        EXPECT_EQ(tabs->tabText(0), "Formats");
        EXPECT_EQ(tabs->tabText(1), "Buttons");
        EXPECT_EQ(tabs->tabText(2), "Font");
        EXPECT_EQ(tabs->tabText(3), "Color");
        EXPECT_FALSE(host->applyButton()->isEnabled());
        twtest::saveScreenshot(host, QStringLiteral("PropertyPageHost"));
        // The casts rest on the tab order checked above: page 1 is Buttons, page 2 is Font.
        auto* groups = static_cast<pagGroups*>(host->pages()[1]);
        selectNode(groups->ctxGroups1()->trvGroups(), QStringLiteral("g1"));
        groups->ctxGroups1()->txtCaption()->setText(QStringLiteral("Shortcuts"));
        EXPECT_TRUE(host->applyButton()->isEnabled());
        // Apply writes to the bar while the host stays open, and the button goes grey again
        // because no page has a change left.
        host->applyButton()->click();
        EXPECT_EQ(designed.Groups()->Item(1)->Caption(), "Shortcuts");
        EXPECT_FALSE(host->applyButton()->isEnabled());

        auto* font = static_cast<FontPage*>(host->pages()[2]);
        // The box starts out checked, so one click turns the system font off. Nothing applies it
        // here but the OK that follows.
        font->chkUseSystemFont()->click();
        host->okButton()->click();
    });
    window.showPropertyPages();
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(designed.UseSystemFont());
    EXPECT_EQ(designed.FormatControl()->Contents(), formatsBefore);
    window.show();
    EXPECT_FALSE(twtest::saveScreenshot(&window, QStringLiteral("OBDesignerWindow")).isEmpty());
}

TEST_F(Pages, TheFontAndColorPagesEditFontAndMaskColor) {
    FontPage font;
    ColorPage color;
    font.setSelectedControls({&bar});
    color.setSelectedControls({&bar});
    EXPECT_TRUE(font.chkUseSystemFont()->isChecked());
    EXPECT_EQ(color.color(), 0xFF00FF);
    EXPECT_FALSE(font.changed());

    // An empty choice stands for a cancelled font dialog, which must leave the page unchanged.
    ui.font(std::nullopt);
    font.cmdFont()->click();
    EXPECT_FALSE(font.changed());
    ui.font(platform::ui::FontChoice{QStringLiteral("DejaVu Serif"), 11, true, false, false, false});
    font.cmdFont()->click();
    EXPECT_TRUE(font.changed());
    EXPECT_THAT(font.txtFont()->text().toStdString(), HasSubstr("DejaVu Serif"));
    // The page already shows the new font, but the bar keeps the old one until apply().
    EXPECT_EQ(bar.Font()->Name(), "Tahoma");
    font.apply();
    EXPECT_EQ(bar.Font()->Name(), "DejaVu Serif");
    EXPECT_TRUE(bar.Font()->Bold());

    // Queued before the click, since the click opens the picker and the handler has to be there to
    // close it.
    ui.modal(uiseam::text(QStringLiteral("fOB_ColorPicker")), [](QWidget* form) {
        static_cast<fOB_ColorPicker*>(form)->setColor(0x00FF00);
        form->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    });
    color.cmdEdit()->click();
    EXPECT_TRUE(color.changed());
    EXPECT_EQ(bar.MaskColor(), 0xFF00FF);
    color.apply();
    EXPECT_EQ(bar.MaskColor(), 0x00FF00);
}

TEST_F(Pages, ObdesignerSavesABagThatANewBarReadsBackIntoTheSameBytes) {
    const QString path = dir.filePath(QStringLiteral("OfficeBar.twpb"));
    {
        // The inner scope destroys the window before the file is read back.
        OBDesignerWindow window;
        ASSERT_TRUE(window.open(path));
        EXPECT_FALSE(QFile::exists(path)); // nothing is written before Save
        ctxOutlookBar& designed = *window.bar();
        // A group, a format and a plain property are changed, so the round trip covers nested
        // objects as well as single values.
        designed.Groups()->Add(QStringLiteral("HELP"), nullptr, nullptr, QStringLiteral("HELP"));
        designed.FormatGroup()->setPadding(5);
        designed.setMaskColor(0x00FF00);
        ASSERT_TRUE(window.save());
    }
    const QByteArray saved = readFile(path);
    ASSERT_FALSE(saved.isEmpty());
    ctxOutlookBar again;
    again.ReadProperties(saved);
    // Equal bytes ask for more than the two properties checked below: whatever the design wrote
    // has to be read and written again in the same form.
    EXPECT_EQ(storedBytes(again), saved);
    EXPECT_EQ(again.Groups()->Item(QStringLiteral("HELP"))->Caption(), "HELP");
    EXPECT_EQ(again.FormatGroup()->Padding(), 5);

    // Reopened, the design saves to the same bytes; a file that holds no design is refused.
    OBDesignerWindow reopened;
    ASSERT_TRUE(reopened.open(path));
    ASSERT_TRUE(reopened.save());
    EXPECT_EQ(readFile(path), saved);
    const QString damaged = dir.filePath(QStringLiteral("damaged.twpb"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a design");
    // Closing flushes the buffered text, so the window finds it on the disk.
    file.close();
    ui.message(HasSubstr("holds no navigation bar design")).icon(uiseam::Icon::Critical);
    OBDesignerWindow refused;
    EXPECT_FALSE(refused.open(damaged));
}

// Closing asks only after a change. Unchanged, a new bar and the console's own design close
// without a word, also after their pages were opened and left with OK, and nothing is written.
TEST_F(Pages, ObdesignerClosesAnUnchangedDesignWithoutAsking) {
    // The design is copied out of the resources, so the window works on an ordinary path and the
    // copy can be compared afterwards.
    const QString console = dir.filePath(QStringLiteral("OfficeBar.twpb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/navbar/OfficeBar.twpb"), console));
    const struct {
        const char* name;
        QString path;
        bool pages;
    } rows[] = {
        {"a new bar", dir.filePath(QStringLiteral("new.twpb")), false},
        {"a new bar, its pages left with OK", dir.filePath(QStringLiteral("new.twpb")), true},
        {"the console's design", console, false},
        {"the console's design, its pages left with OK", console, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Empty for a new bar, whose file does not exist; the last two checks then say that
        // closing created none.
        const QByteArray before = readFile(row.path);
        OBDesignerWindow window;
        ASSERT_TRUE(window.open(row.path));
        window.show();
        // Lets pending events such as painting run, so a change they caused would show when the
        // window closes.
        QTest::qWait(300);
        if (row.pages) {
            ui.modal(uiseam::text(QStringLiteral("PropertyPageHost")), [](QWidget* form) {
                QTest::qWait(300);
                static_cast<PropertyPageHost*>(form)->okButton()->click();
            });
            window.showPropertyPages();
        }
        EXPECT_TRUE(window.close());
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(QFile::exists(row.path), !before.isEmpty());
        EXPECT_EQ(readFile(row.path), before);
    }
}

TEST_F(Pages, ObdesignerAsksBeforeAChangedDesignIsDropped) {
    const QString path = dir.filePath(QStringLiteral("Bar.twpb"));
    OBDesignerWindow window;
    ASSERT_TRUE(window.open(path));
    window.show();
    // A caption changed on the Buttons page: closing asks; Cancel keeps the window, Yes saves.
    ui.modal(uiseam::text(QStringLiteral("PropertyPageHost")), [](QWidget* form) {
        auto* host = static_cast<PropertyPageHost*>(form);
        auto* groups = static_cast<pagGroups*>(host->pages()[1]);
        selectNode(groups->ctxGroups1()->trvGroups(), QStringLiteral("g1"));
        groups->ctxGroups1()->txtCaption()->setText(QStringLiteral("Shortcuts"));
        host->okButton()->click();
    });
    window.showPropertyPages();
    const auto question = HasSubstr("Save the changes to");
    ui.message(question, uiseam::Answer::Cancel).buttons(uiseam::Buttons::YesNoCancel);
    // close() returns false when the window turns the close event down, as it must after Cancel.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(QFile::exists(path));
    ui.message(question, uiseam::Answer::Yes);
    EXPECT_TRUE(window.close());
    // A separate bar reads the file, so the caption can only come from what Yes has written.
    ctxOutlookBar stored;
    stored.ReadProperties(readFile(path));
    EXPECT_EQ(stored.Groups()->Item(1)->Caption(), "Shortcuts");

    // Saved and unchanged, it closes without a word; changed, No drops the change.
    window.show();
    EXPECT_TRUE(window.close());
    window.show();
    // Set on the bar itself and not through a page: the window has to notice such a change too.
    window.bar()->setMaskColor(0x123456);
    ui.message(question, uiseam::Answer::No);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(ui.done());
    // Reading the file once more gives 0xFF00FF and not 0x123456, so No wrote nothing.
    stored.ReadProperties(readFile(path));
    EXPECT_EQ(stored.MaskColor(), 0xFF00FF);
}

} // namespace
