#include "platform/ui/Dialogs.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/LongWords.h"
#include "platform/ui/WidgetPrompter.h"

#include "Screenshot.h"
#include "Script.h"
#include "TextFit.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace platform::ui;
using ::testing::HasSubstr;

TEST(MessageBox, IsTitledWithTheProductUnlessGivenATitle) {
    uiseam::Script ui;
    ui.message("Are you sure you want to disconnect from the server?", Answer::No)
        .title("Tarnwick")
        .buttons(Buttons::YesNo)
        .icon(Icon::Question)
        .defaultButton(2);
    ui.message("Value must be between 0 and 255")
        .title("Tarnwick")
        .icon(Icon::Exclamation)
        .buttons(Buttons::OK);
    ui.message("Invalid window handle.", Answer::OK)
        .title("Error in Subclasser.Subclass")
        .icon(Icon::Critical);
    ui.message("There are no POP3 Links selected.").icon(Icon::Information);

    EXPECT_EQ(
        msgBox("Are you sure you want to disconnect from the server?", Buttons::YesNo, Icon::Question, {}, 2),
        Answer::No);
    warning("Value must be between 0 and 255");
    EXPECT_EQ(msgBox("Invalid window handle.", Buttons::OK, Icon::Critical, "Error in Subclasser.Subclass"),
              Answer::OK);
    information("There are no POP3 Links selected.");
}

TEST(MessageBox, TheRealBoxLetsItsTextBeSelectedWithTheMouseInEveryStyle) {
    const QString address =
        QStringLiteral("http://www.varnholt.example/trnw/1/redirect/go.asp?product=1&link=102");
    MessageRequest r;
    r.text = QStringLiteral("Could not open the web page.  No program is set up to show web pages.\r\n\r\n") +
             address;
    r.title = QStringLiteral("Tarnwick");
    r.icon = Icon::Exclamation;
    // Styles differ in what their boxes let the mouse do with the text.
    const QString running = QApplication::style()->name();
    for (const QString& style : QStyleFactory::keys()) {
        SCOPED_TRACE(style.toStdString());
        QApplication::setStyle(style);
        QString selected;
        bool seen = false;
        // Drives the box once its modal loop runs: a drag across its text, as a user copying it
        // would.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = true;
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                EXPECT_EQ(withoutBreaks(label->text()),
                          QStringLiteral("Could not open the web page.  No program is set up to "
                                         "show web pages.\n\n") +
                              address)
                    << "shown with the line breaks the label knows";
                if (style.compare(running, Qt::CaseInsensitive) == 0)
                    twtest::saveScreenshot(box, QStringLiteral("msgBox.notopened"));
                const QPoint from(1, 1);
                const QPoint to(label->width() - 2, label->height() - 2);
                const auto send = [label](QEvent::Type type, QPoint at, Qt::MouseButton button,
                                          Qt::MouseButtons held) {
                    QMouseEvent e(type, at, label->mapToGlobal(at), button, held, Qt::NoModifier);
                    QApplication::sendEvent(label, &e);
                };
                send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
                send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
                send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
                // The copy is what the console said, whatever places the box breaks it at.
                QGuiApplication::clipboard()->clear();
                QTest::keySequence(label, QKeySequence::Copy);
                QApplication::processEvents();
                selected = QGuiApplication::clipboard()->text();
            }
            box->button(QMessageBox::Ok)->click();
        });
        WidgetPrompter real;
        EXPECT_EQ(real.message(r), Answer::OK);
        ASSERT_TRUE(seen);
        EXPECT_TRUE(selected.contains(address)) << selected.toStdString();
    }
    QApplication::setStyle(running);
}

TEST(InputBox, CancelGivesTheEmptyText) {
    uiseam::Script ui;
    ui.input("Enter the delivery attempt", QStringLiteral("3")).title("Tarnwick");
    ui.input("Enter the delivery attempt", std::nullopt);
    ui.input(HasSubstr("domain name"), QStringLiteral("")).title("Domain Alias");
    EXPECT_EQ(inputBox("Enter the delivery attempt", {}, "1"), "3");
    EXPECT_EQ(inputBox("Enter the delivery attempt", {}, "1"), "");
    EXPECT_EQ(inputBox("Please enter a domain name", "Domain Alias"), "");
    EXPECT_EQ(ui.shown()[0].input.defaultText, "1");
}

TEST(SaveDialog, AsksBeforeReplacingAFileAndNoShowsTheDialogAgain) {
    QTemporaryDir dir;
    const QString existing = QDir(dir.path()).filePath("list.csv");
    const QString fresh = QDir(dir.path()).filePath("other.csv");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    uiseam::Script ui;
    ui.saveFile("Export List...", existing);
    ui.message("list.csv already exists.\nDo you want to replace it?", Answer::No)
        .title("Export List...")
        .buttons(Buttons::YesNo)
        .defaultButton(2);
    ui.saveFile("Export List...", fresh);
    EXPECT_EQ(saveFileDialog("Export List...", "Text (*.txt)|*.txt"), fresh);
    // The dialog came back with the refused name in it.
    EXPECT_EQ(ui.shown()[2].file.fileName, existing);

    ui.saveFile("Export List...", existing);
    ui.message(HasSubstr("already exists"), Answer::Yes);
    EXPECT_EQ(saveFileDialog("Export List...", "Text (*.txt)|*.txt"), existing);

    // Without the request to confirm, and for a cancel, nothing is asked.
    ui.saveFile("Export List...", existing);
    EXPECT_EQ(saveFileDialog("Export List...", "", "", false), existing);
    ui.saveFile("Export List...", std::nullopt);
    EXPECT_EQ(saveFileDialog("Export List..."), std::nullopt);
}

TEST(OpenAndFontDialogs, HandTheirRequestToTheSeam) {
    uiseam::Script ui;
    const QString filter = "Tab Files (*.tab)|*.tab|All Files (*.*)|*.*";
    ui.openFile("", QStringLiteral("/tmp/members.tab"));
    EXPECT_EQ(openFileDialog("", filter), "/tmp/members.tab");
    EXPECT_EQ(ui.shown()[0].file.filter, filter);

    FontChoice bold{"DejaVu Sans", 9, true, false, false, false};
    ui.font(bold);
    ui.font(std::nullopt);
    EXPECT_EQ(fontDialog(FontChoice{"DejaVu Sans", 8, false, true, false, false}), bold);
    EXPECT_EQ(ui.shown()[1].font.initial.italic, true);
    EXPECT_EQ(fontDialog(bold), std::nullopt);
}

TEST(FileFilter, TurnsTheConsoleFormIntoQtChoices) {
    struct Case {
        QString filter;
        QList<FileFilter> parsed;
        QString qt;
    } cases[] = {
        {"Text (Tab Delimited) (*.txt)|*.txt|Text (Comma Delimited) (*.csv)|*.csv",
         {{"Text (Tab Delimited) (*.txt)", {"*.txt"}}, {"Text (Comma Delimited) (*.csv)", {"*.csv"}}},
         "Text (Tab Delimited) (*.txt) (*.txt);;Text (Comma Delimited) (*.csv) (*.csv)"},
        {"Text Files (*.txt; *.csv; *.tab)|*.txt;*.csv;*.tab|All Files (*.*)|*.*",
         {{"Text Files (*.txt; *.csv; *.tab)", {"*.txt", "*.csv", "*.tab"}}, {"All Files (*.*)", {"*.*"}}},
         "Text Files (*.txt; *.csv; *.tab) (*.txt *.csv *.tab);;All Files (*.*) (*.*)"},
        {"Tab Files (*.tab)|*.tab|", {{"Tab Files (*.tab)", {"*.tab"}}}, "Tab Files (*.tab) (*.tab)"},
        {"", {}, ""},
        {"Everything", {{"Everything", {"*"}}}, "Everything (*)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseFileFilter(c.filter), c.parsed) << c.filter.toStdString();
        EXPECT_EQ(toQtFileFilter(c.filter), c.qt) << c.filter.toStdString();
    }
}

TEST(FileFilter, ANameWithoutExtensionGetsTheOneOfTheChosenType) {
    const QString exportFilter = "Text (Tab Delimited) (*.txt)|*.txt|Text (Comma Delimited) (*.csv)|*.csv";
    const QString withAll = "Format files (*.obf)|*.obf|All files (*.*)|*.*";
    const struct {
        QString path;
        QString filter;
        int index;
        QString expected;
    } cases[] = {
        {"/home/ann/domains", exportFilter, 0, "/home/ann/domains.txt"},
        {"/home/ann/domains", exportFilter, 1, "/home/ann/domains.csv"},
        {"/home/ann/domains.txt", exportFilter, 1, "/home/ann/domains.txt"}, // an extension of its own stays
        {"/home/ann/domains.list", exportFilter, 0, "/home/ann/domains.list"},
        {"/home/a.b/domains", exportFilter, 0, "/home/a.b/domains.txt"}, // a dot in a folder is no extension
        {"/home/ann/bar", withAll, 0, "/home/ann/bar.obf"},
        {"/home/ann/bar", withAll, 1, "/home/ann/bar"}, // all files: nothing to add
        {"/home/ann/bar", "Everything", 0, "/home/ann/bar"},
        {"/home/ann/bar", exportFilter, 2, "/home/ann/bar"}, // a choice the filter does not have
        {"/home/ann/bar", "", 0, "/home/ann/bar"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withFilterExtension(c.path, c.filter, c.index), c.expected)
            << c.path.toStdString() << " " << c.index;
}

namespace {

// The desktop's own file dialog, with every other box answered by the script.
class DesktopFileDialog : public Prompter {
public:
    explicit DesktopFileDialog(Prompter& boxes) : boxes_(boxes) { previous_ = setPrompter(this); }
    ~DesktopFileDialog() override { setPrompter(previous_); }
    Answer message(const MessageRequest& r) override { return boxes_.message(r); }
    std::optional<QString> input(const InputRequest& r) override { return boxes_.input(r); }
    std::optional<QString> file(const FileRequest& r) override { return real_.file(r); }
    std::optional<FontChoice> font(const FontRequest& r) override { return boxes_.font(r); }
    QString popup(const PopupRequest& r) override { return boxes_.popup(r); }

private:
    Prompter& boxes_;
    Prompter* previous_ = nullptr;
    WidgetPrompter real_;
};

// Answers the save dialog once its modal loop runs: the file type at `type`, the name typed.
void TypeInTheSaveDialog(int type, const QString& name, bool& seen) {
    QTimer::singleShot(0, [type, name, &seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        const QStringList types = dialog->nameFilters();
        if (type < types.size()) dialog->selectNameFilter(types[type]);
        dialog->selectFile(name);
        static_cast<QDialog*>(dialog)->accept(); // the protected override, as its button runs it
    });
}

} // namespace

// The desktop's save dialog adds the extension of the file type chosen to a name typed without
// one, and the question whether to replace a file is about that file.
TEST(SaveDialog, ANameTypedWithoutExtensionGetsTheChosenTypesBeforeTheReplaceQuestion) {
    QTemporaryDir dir;
    const QString filter = "Text (Tab Delimited) (*.txt)|*.txt|Text (Comma Delimited) (*.csv)|*.csv";
    const QString typed = QDir(dir.path()).filePath("list");
    QFile existing(typed + ".csv");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    uiseam::Script ui;
    const DesktopFileDialog desktop(ui);
    const struct {
        int type;
        QString name;
        QString saved;
    } cases[] = {
        {0, typed, typed + ".txt"},
        {1, QDir(dir.path()).filePath("other"), QDir(dir.path()).filePath("other.csv")},
        {0, typed + ".tab", typed + ".tab"}, // an extension of its own stays
        {1, typed, typed + ".csv"},          // the file that is there: asked about first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        if (c.saved == typed + ".csv")
            ui.message("list.csv already exists.\nDo you want to replace it?", Answer::Yes);
        bool seen = false;
        TypeInTheSaveDialog(c.type, c.name, seen);
        EXPECT_EQ(saveFileDialog("Export List...", filter), c.saved);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(ui.done());
    }
}

TEST(CommonDialog, HandsTheChosenFileBackAndKeepsItsNameOnCancel) {
    uiseam::Script ui;
    CommonDialog dialog;
    dialog.DialogTitle = "Export List...";
    dialog.Filter = "Text (*.txt)|*.txt";
    dialog.FileName = "domains.txt";
    ui.saveFile("Export List...", std::nullopt);
    EXPECT_FALSE(dialog.ShowSave());
    EXPECT_EQ(dialog.FileName, "domains.txt");
    ui.openFile("Import...", QString("/tmp/in.txt"));
    dialog.DialogTitle = "Import...";
    EXPECT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName, "/tmp/in.txt");
    EXPECT_EQ(ui.shown().front().file.fileName, "domains.txt");
}

// Only a word wider than the room becomes breakable, at every character but inside a pair of
// surrogates; the text shown stays the same, spaces and line breaks included.
TEST(LongWords, OnlyWordsWiderThanTheRoomBecomeBreakable) {
    const QFontMetrics metrics(QApplication::font());
    const int tenLetters = metrics.horizontalAdvance(QStringLiteral("abcdefghij"));
    const QString zw(QChar(0x200B));
    const auto apart = [&zw](const QString& word) {
        QStringList chars;
        for (QChar c : word)
            chars << QString(c);
        return chars.join(zw);
    };
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // outside the basic plane
    const QString address = "'" + QString(30, u'x') + "@a.com'.";
    const struct {
        QString text;
        int width;
        QString expected;
    } cases[] = {
        {"Short words stay whole.", tenLetters, "Short words stay whole."},
        {"a " + QString(30, u'x') + " b", tenLetters, "a " + apart(QString(30, u'x')) + " b"},
        {address + "\r\nNext  one", tenLetters, apart(address) + "\r\nNext  one"},
        {"ab cd", 0, apart("ab") + " " + apart("cd")},
        {"a" + smile + "b", 0, "a" + zw + smile + zw + "b"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        const QString broken = breakableWords(c.text, metrics, c.width);
        EXPECT_EQ(broken, c.expected) << c.text.toStdString();
        EXPECT_EQ(QString(broken).remove(QChar(0x200B)), c.text) << c.text.toStdString();
    }
}

// A tip naming something far longer than a line wraps within the screen and reads whole, its
// marks shown as they are; an ordinary tip is shown as it is. A selectable label given such a
// name wraps it within half the screen, and what is copied from it is the name as given.
TEST(LongWords, ALongNamesTipAndLabelKeepToTheScreen) {
    const QString name = QString(250, u'm') + "@" + QString(250, u'a') + ".example.com";
    QWidget window;
    auto* label = new QLabel(&window);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    window.show();
    const QRect screen = window.screen()->geometry();
    const QString tips[] = {"Refresh the list", "Domain <" + name + "> & more"};
    for (const QString& tip : tips) {
        const bool plain = tip.size() < 100;
        EXPECT_EQ(wrappedTip(tip, &window) == tip, plain) << tip.toStdString();
        showTip(window.mapToGlobal(QPoint(1, 1)), tip, &window, QRect());
        QLabel* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("QTipLabel")) shown = qobject_cast<QLabel*>(w);
        ASSERT_TRUE(shown) << tip.toStdString();
        EXPECT_LE(shown->width(), screen.width()) << tip.toStdString();
        EXPECT_TRUE(screen.contains(shown->geometry())) << tip.toStdString();
        QString read = shown->text();
        if (Qt::mightBeRichText(read)) {
            QTextDocument doc;
            doc.setHtml(read);
            read = doc.toPlainText();
        }
        EXPECT_EQ(withoutBreaks(read), tip);
        QToolTip::hideText();
    }

    setBreakableText(label, name);
    label->adjustSize();
    EXPECT_LE(label->width(), widestWholeName(label));
    EXPECT_EQ(withoutBreaks(label->text()), name);
    QGuiApplication::clipboard()->clear();
    label->setSelection(0, int(label->text().size()));
    QTest::keySequence(label, QKeySequence::Copy);
    QApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), name);
}

// A name kept readable in a box: while the user may not change it (disabled, or read-only) a
// name longer than the box shows its start and is the box's tip, whatever order the text and
// the state come in; a short name, a box the user types in and a password box have no such tip,
// and a tip the window set itself stays.
TEST(LongWords, ALockedBoxShowsTheStartOfALongNameAndTipsIt) {
    const QString name = QStringLiteral("mailbox-") + QString(56, u'm');
    QWidget window;
    auto* box = new QLineEdit(&window);
    box->setFixedWidth(120);
    window.show();
    keepNameReadable(box);
    keepNameReadable(box); // once is enough; a second call adds nothing

    box->setText(name);
    EXPECT_EQ(box->cursorPosition(), int(name.size())) << "typed in: the caret stays at the end";
    EXPECT_TRUE(box->toolTip().isEmpty());

    box->setEnabled(false);
    EXPECT_EQ(box->cursorPosition(), 0);
    EXPECT_EQ(box->toolTip(), name);
    const QString other = QStringLiteral("remote-") + QString(57, u'r');
    box->setText(other); // a name given after the box was locked
    EXPECT_EQ(box->cursorPosition(), 0);
    EXPECT_EQ(box->toolTip(), other);
    box->setText(QStringLiteral("joe"));
    EXPECT_TRUE(box->toolTip().isEmpty()) << "a name that fits needs no tip";

    box->setText(name);
    box->setEnabled(true);
    EXPECT_TRUE(box->toolTip().isEmpty()) << "unlocked again";
    box->setReadOnly(true);
    EXPECT_EQ(box->cursorPosition(), 0);
    EXPECT_EQ(box->toolTip(), name);
    box->setEchoMode(QLineEdit::Password);
    box->setText(name + QStringLiteral("x"));
    EXPECT_TRUE(box->toolTip().isEmpty()) << "a password is never shown as a tip";

    box->setEchoMode(QLineEdit::Normal);
    box->setReadOnly(false);
    box->setToolTip(QStringLiteral("The mailbox's name"));
    box->setEnabled(false);
    box->setText(QStringLiteral("joe"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("The mailbox's name"));
}

// A message naming something very long (a mailbox of 250 letters in a domain of 262) shows
// whole, broken over lines, in a box that fits the screen with its buttons on it; a message of
// ordinary words is shown as it is.
TEST(MessageBox, ALongNameBreaksOverLinesSoTheBoxFitsTheScreen) {
    const QString name = QString(250, u'm') + "@" + QString(250, u'a') + ".example.com";
    const QString question =
        "WARNING!  You are about to permanently delete the mailbox '" + name + "'.  Do you wish to continue?";
    const QString plain = "Are you sure you want to disconnect from the server?";
    uiseam::Script ui;
    QStringList shownTexts, copiedTexts;
    auto look = [&](const QString& picture) {
        return [&, picture](QWidget* box) {
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_LE(box->frameGeometry().width(), screen.width()) << picture.toStdString();
            EXPECT_TRUE(screen.contains(box->frameGeometry())) << picture.toStdString();
            const auto buttons = box->findChildren<QPushButton*>();
            EXPECT_EQ(buttons.size(), 2);
            for (QPushButton* b : buttons)
                EXPECT_TRUE(box->rect().contains(QRect(b->mapTo(box, QPoint()), b->size())))
                    << b->text().toStdString();
            const QStringList cut = twtest::describe(picture, twtest::cutTexts(box));
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
            shownTexts << static_cast<QMessageBox*>(box)->text();
            twtest::saveScreenshot(box, picture);
            // What the administrator copies is the text as given, not the places it breaks at.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            EXPECT_TRUE(label);
            if (label) {
                QGuiApplication::clipboard()->clear();
                label->setSelection(0, int(label->text().size()));
                QTest::keySequence(label, QKeySequence::Copy);
                QApplication::processEvents();
                copiedTexts << QGuiApplication::clipboard()->text();
            }
        };
    };
    ui.message(uiseam::text(question), Answer::No).buttons(Buttons::YesNo).onScreen(look("msgBox.long-name"));
    ui.message(uiseam::text(plain), Answer::Yes).onScreen(look("msgBox"));
    EXPECT_EQ(msgBox(question, Buttons::YesNo), Answer::No);
    EXPECT_EQ(msgBox(plain, Buttons::YesNo, Icon::Question), Answer::Yes);
    ASSERT_EQ(shownTexts.size(), 2);
    EXPECT_NE(shownTexts[0], question) << "the long name is breakable";
    EXPECT_EQ(shownTexts[0].remove(QChar(0x200B)), question);
    EXPECT_EQ(shownTexts[1], plain);
    EXPECT_EQ(copiedTexts, QStringList({question, plain}));
}

// Whatever its text, a box keeps to its screen with its icon, its buttons and the start of its
// text in view: a text that fits is shown as the toolkit's own box shows it, a text taller than
// the screen (a list of 60 entries, long or short) scrolls between them down to its last line,
// and a line far wider than the screen breaks. Return presses the default button and Escape
// gives the cancelling answer from the text, where a user selecting or scrolling it has the
// focus; the text reads and copies whole.
TEST(MessageBox, KeepsToItsScreenWhateverItsText) {
    QStringList entries;
    for (int i = 1; i <= 60; ++i)
        entries << QStringLiteral("mailbox%1@branch-office-%2.example.com: forwarding and autoreply")
                       .arg(i, 2, 10, QLatin1Char('0'))
                       .arg(i % 7);
    const QString tall = "These changes were not sent to the server:\r\n\r\n" + entries.join("\r\n") +
                         "\r\n\r\nDo you want to send them now?";
    QStringList names;
    for (int i = 1; i <= 60; ++i)
        names << QStringLiteral("list%1@example.com").arg(i);
    const QString wide = "Could not write the file C:\\" + QString(300, u'x') + ".tab";
    const struct {
        QString picture;
        QString text;
        Icon icon;
        Buttons buttons;
        int defaultButton;
        bool scrolls;
        Answer onReturn;
        Answer onEscape;
    } cases[] = {
        {"msgBox.fits", "Are you sure you want to disconnect from the server?", Icon::Question,
         Buttons::YesNoCancel, 2, false, Answer::No, Answer::Cancel},
        {"msgBox.tall", tall, Icon::Question, Buttons::YesNo, 1, true, Answer::Yes, Answer::No},
        // Lines short enough not to wrap, in a box no wider than they are.
        {"msgBox.tall-narrow", "Members not added:\r\n" + names.join("\r\n"), Icon::Information, Buttons::OK,
         1, true, Answer::OK, Answer::OK},
        {"msgBox.wide", wide, Icon::Exclamation, Buttons::OKCancel, 1, false, Answer::OK, Answer::Cancel},
    };
    for (const auto& c : cases) {
        const QString given = QString(c.text).replace("\r\n", "\n"); // as a label shows it
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(c.picture.toStdString() + (key == Qt::Key_Return ? " Return" : " Escape"));
            bool seen = false;
            QString copied;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                seen = true;
                const QRect screen = box->screen()->availableGeometry();
                EXPECT_LE(box->frameGeometry().height(), screen.height());
                EXPECT_LE(box->frameGeometry().width(), screen.width());
                const QStringList off = twtest::offScreen(box);
                EXPECT_TRUE(off.isEmpty()) << off.join('\n').toStdString();
                const QStringList cut = twtest::describe(c.picture, twtest::cutTexts(box));
                EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
                EXPECT_EQ(withoutBreaks(box->text()), given);
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                auto* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
                ASSERT_TRUE(label && icon);
                EXPECT_TRUE(icon->isVisible() &&
                            box->rect().contains(QRect(icon->mapTo(box, QPoint()), icon->size())));
                auto* area = box->findChild<QScrollArea*>();
                EXPECT_EQ(area != nullptr, c.scrolls);
                QWidget* view = area ? area->viewport() : static_cast<QWidget*>(box);
                // The text's first line is in view as the box opens.
                const int line = label->fontMetrics().height();
                EXPECT_TRUE(
                    view->rect().contains(QRect(label->mapTo(view, QPoint()), QSize(label->width(), line))));
                if (!area) {
                    // Just as big as the toolkit's own box with the same text.
                    QMessageBox plain(box->icon(), box->windowTitle(), label->text(), box->standardButtons(),
                                      box->parentWidget());
                    plain.setTextInteractionFlags(label->textInteractionFlags());
                    plain.show();
                    EXPECT_EQ(box->size(), plain.size());
                    plain.hide();
                } else {
                    QScrollBar* bar = area->verticalScrollBar();
                    EXPECT_TRUE(bar->isVisible());
                    EXPECT_GT(bar->maximum(), 0);
                    EXPECT_EQ(bar->value(), 0);
                    // Scrolled to the end, the last line is in view.
                    bar->setValue(bar->maximum());
                    const QPoint lastLine = label->mapTo(view, QPoint(0, label->height() - line));
                    EXPECT_TRUE(view->rect().contains(QRect(lastLine, QSize(label->width(), line))))
                        << lastLine.y() << " in " << view->height();
                    if (key == Qt::Key_Return) twtest::saveScreenshot(box, c.picture + ".end");
                    bar->setValue(0);
                }
                if (key == Qt::Key_Return) twtest::saveScreenshot(box, c.picture);
                QGuiApplication::clipboard()->clear();
                label->setSelection(0, int(label->text().size()));
                QTest::keySequence(label, QKeySequence::Copy);
                QApplication::processEvents();
                copied = QGuiApplication::clipboard()->text();
                label->setFocus(Qt::MouseFocusReason);
                QTest::keyClick(label, key);
            });
            MessageRequest r;
            r.text = c.text;
            r.title = QStringLiteral("Tarnwick");
            r.icon = c.icon;
            r.buttons = c.buttons;
            r.defaultButton = c.defaultButton;
            EXPECT_EQ(WidgetPrompter().message(r), key == Qt::Key_Return ? c.onReturn : c.onEscape);
            ASSERT_TRUE(seen);
            EXPECT_EQ(copied, given);
        }
    }
}
