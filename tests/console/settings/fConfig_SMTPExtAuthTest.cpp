/*
 * Exercises the dialog that edits one external SMTP authentication method, stored as a single line
 * of quoted fields separated by tabs. Each test hands a line to Method, which runs a new dialog on
 * it while a callback works the controls, then checks both the returned flag and the line, which
 * is rewritten in place. Replies to message boxes, input boxes and popup menus are set up on ui
 * before the click or key that brings them up, in the order they will appear. An empty line opens
 * the dialog for adding, a filled one for updating.
 */
#include "console/settings/fConfig_SMTPExtAuth.h"
#include "SettingsDialogFixture.h"
#include "console/foundation/OrderedList.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"

#include <QLabel>

using Edition = fConfig_SMTPExtAuth::Edition;
using platform::comctl::ListItem;
using uiseam::Answer;
using uiseam::Icon;
using uiseam::text;

namespace {

const char* const kPrompt =
    "Enter the value of the new parameter you wish to add to the external command upon execution.";

class ExternalAuthentication : public SettingsDialogFixture {
protected:
    // The line is captured by reference, so it is both the dialog's starting value and its result.
    // The return value is true after an accepted Update or Add and false after Cancel or closing
    // the window; in that case the tests expect the line to be unchanged.
    bool Method(Edition edition, QString& line, const std::function<void(fConfig_SMTPExtAuth&)>& drive) {
        return Run<fConfig_SMTPExtAuth>(new fConfig_SMTPExtAuth(edition), drive,
                                        [&](fConfig_SMTPExtAuth& w) { return w.GetMethod(line); });
    }
    static QStringList Rows(const fConfig_SMTPExtAuth& w) {
        QStringList out;
        for (int i = 0; i < w.lvParameters()->count(); ++i)
            out << w.lvParameters()->item(i)->text();
        return out;
    }
    // Clears the old selection first, so that afterwards exactly the given rows are selected.
    // Indexes count from 0 and must exist in the list, since item(i) is used without a check.
    static void Select(fConfig_SMTPExtAuth& w, std::initializer_list<int> rows) {
        for (ListItem* it : w.lvParameters()->selectedItems())
            it->setSelected(false);
        for (int i : rows)
            w.lvParameters()->item(i)->setSelected(true);
    }
    // The parameter input box, answered with `answer` (nothing: Cancel).
    void Parameter(std::optional<QString> answer) {
        ui.input(text(kPrompt), answer).title(text("External Authentication Method"));
    }
    // The text the last input box started from.
    QString LastDefault() const {
        // Reads the newest entry of everything shown, so call it straight after the action that
        // opened the input box, before another prompt appears. An empty string can mean that
        // nothing was shown or that the box started empty.
        return ui.shown().empty() ? QString() : ui.shown().back().input.defaultText;
    }
};

} // namespace

TEST_F(ExternalAuthentication, ALineRoundTripsWithItsFieldsUnquoted) {
    // The stray blanks sit before the first quote, before the first tab and after the last quote,
    // while " -v " has blanks within its quotes. Only the second kind belongs to a value.
    QString line = QStringLiteral(" \"login\" \t\"c:\\auth tools\\check.exe\"\t\" -v \"\t\"%u\" ");
    EXPECT_TRUE(Method(Edition::Newer, line, [&](fConfig_SMTPExtAuth& w) {
        EXPECT_EQ(w.windowTitle(), "SMTP External Authentication");
        EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
        EXPECT_FALSE(w.txtAuthMethod()->isEnabled());
        EXPECT_FALSE(w.lblAuthMethod()->isEnabled());
        EXPECT_EQ(w.txtAuthMethod()->text(), "login");
        EXPECT_EQ(w.txtCommand()->text(), "c:\\auth tools\\check.exe");
        EXPECT_EQ(Rows(w), (QStringList{" -v ", "%u"}));
        // Row keys count from 1 although row indexes count from 0, so the row at index 1 is
        // PARAM-2.
        EXPECT_EQ(w.lvParameters()->item(1)->key(), "PARAM-2");
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_SMTPExtAuth124"));
        w.cmdUpdate()->click();
    }));
    // Blanks outside the quotes are gone, those inside stay.
    EXPECT_EQ(line, "\"login\"\t\"c:\\auth tools\\check.exe\"\t\" -v \"\t\"%u\"");

    // Moving the last parameter up swaps the last two fields.
    EXPECT_TRUE(Method(Edition::Newer, line, [&](fConfig_SMTPExtAuth& w) {
        // This run starts from the line the first run wrote. Row 1 is "%u"; moving it above " -v "
        // changes only the parameter order, and the method and command stay in the first two
        // fields.
        Select(w, {1});
        w.parameters()->cmdUp()->click();
        w.cmdUpdate()->click();
    }));
    EXPECT_EQ(line, "\"login\"\t\"c:\\auth tools\\check.exe\"\t\"%u\"\t\" -v \"");
}

TEST_F(ExternalAuthentication, AddModeChecksTheNamesAndAsksForParameters) {
    QString line;
    EXPECT_TRUE(Method(Edition::Newer, line, [&](fConfig_SMTPExtAuth& w) {
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        EXPECT_TRUE(w.txtAuthMethod()->isEnabled());
        EXPECT_EQ(w.lvParameters()->count(), 0);
        // The name is refused when empty, with a blank inside or with a quote. The command is
        // refused when empty, when it ends in a backslash and so names no file, or with a quote.
        // Blanks in a command path are allowed, as the accepted "c:\auth tools\check.exe" further
        // down shows.
        const std::tuple<const char*, const char*, const char*> refused[] = {
            {"", "c:\\check.exe", "Invalid authentication name."},
            {"my method", "c:\\check.exe", "Invalid authentication name."},
            {"say\"so", "c:\\check.exe", "Invalid authentication name."},
            {"mine", "", "Invalid external command name."},
            {"mine", "c:\\auth tools\\", "Invalid external command name."},
            {"mine", "check \"this\"", "Invalid external command name."},
        };
        for (const auto& [method, command, message] : refused) {
            SCOPED_TRACE(method);
            w.txtAuthMethod()->setText(QLatin1String(method));
            w.txtCommand()->setText(QLatin1String(command));
            ui.message(text(QLatin1String(message))).icon(Icon::Exclamation);
            w.cmdUpdate()->click();
            EXPECT_TRUE(w.isVisible());
            // The message tells which box was at fault. That box must have its whole text
            // selected, so that typing replaces the refused value.
            QLineEdit* box = QLatin1String(message) == QLatin1String("Invalid authentication name.")
                                 ? w.txtAuthMethod()
                                 : w.txtCommand();
            EXPECT_EQ(box->selectedText(), box->text());
        }
        // A parameter with a quote comes back in the box until it is plain; blanks add nothing.
        Parameter(QStringLiteral(" say \"hi\" "));
        // A single click on Add uses up three replies: the quoted text, this message, and the
        // second input box. The box reopens with the refused text already trimmed, which is why
        // its default is say "hi" without the outer blanks; " %u " is then accepted and stored as
        // "%u".
        ui.message(text("Invalid command parameter.")).icon(Icon::Exclamation);
        Parameter(QStringLiteral(" %u "));
        w.parameters()->cmdAdd()->click();
        EXPECT_EQ(LastDefault(), "say \"hi\"");
        Parameter(QStringLiteral("   "));
        w.parameters()->cmdAdd()->click();
        Parameter(std::nullopt);
        w.parameters()->cmdAdd()->click();
        // The same parameter twice gives two rows.
        Parameter(QStringLiteral("%u"));
        w.parameters()->cmdAdd()->click();
        EXPECT_EQ(Rows(w), (QStringList{"%u", "%u"}));
        // Outer blanks pass the name check, unlike the inner one in "my method", and they are
        // kept: the finished line starts with " mine " inside its quotes. Parameters typed into
        // the input box are trimmed instead.
        w.txtAuthMethod()->setText(QStringLiteral(" mine "));
        w.txtCommand()->setText(QStringLiteral("c:\\auth tools\\check.exe"));
        w.cmdUpdate()->click();
    }));
    EXPECT_EQ(line, "\" mine \"\t\"c:\\auth tools\\check.exe\"\t\"%u\"\t\"%u\"");

    // Without parameters the line has two fields.
    line.clear();
    // Clearing the line matters, because the result of the first run would open the dialog for
    // updating, with the name box disabled.
    EXPECT_TRUE(Method(Edition::Newer, line, [&](fConfig_SMTPExtAuth& w) {
        w.txtAuthMethod()->setText(QStringLiteral("plain"));
        w.txtCommand()->setText(QStringLiteral("/usr/bin/check"));
        w.cmdUpdate()->click();
    }));
    EXPECT_EQ(line, "\"plain\"\t\"/usr/bin/check\"");
}

TEST_F(ExternalAuthentication, ParametersAreEditedAndRemovedOnlyWhenConfirmed) {
    QString line = QStringLiteral("\"m\"\t\"c\"\t\"a\"\t\"b\"");
    EXPECT_FALSE(Method(Edition::Newer, line, [&](fConfig_SMTPExtAuth& w) {
        // Remove without a selection informs; No keeps the rows.
        ui.message(text("There are no parameters selected.")).icon(Icon::Information);
        w.parameters()->cmdRemove()->click();
        // Both rows stay selected after the answer No, and the Edit click below relies on that to
        // have two rows selected.
        Select(w, {0, 1});
        ui.message(text("Are you sure you want to delete the selected parameter(s)?"), Answer::No)
            .buttons(uiseam::Buttons::YesNo)
            .icon(Icon::None);
        w.parameters()->cmdRemove()->click();
        EXPECT_EQ(Rows(w), (QStringList{"a", "b"}));
        // Edit with two rows selected does nothing; with one (a double click) it keeps the row's
        // place.
        w.parameters()->cmdEdit()->click();
        // Narrowing the selection to one row makes editing possible. The input box starts from
        // "b", and the new text "c d" replaces it at index 1 instead of being appended.
        Select(w, {1});
        Parameter(QStringLiteral("c d"));
        emit w.lvParameters()->dblClick();
        EXPECT_EQ(LastDefault(), "b");
        EXPECT_EQ(Rows(w), (QStringList{"a", "c d"}));
        // Delete through the menu, confirmed.
        EXPECT_EQ(w.parameters()->menu()->item(QStringLiteral("mnuParamNew"))->caption(),
                  "&New Parameter...");
        Select(w, {0});
        // Sets up the menu choice before the Apps key is released, since that key opens the popup.
        // The chosen entry then asks the same question as the Remove button, so the Yes must be
        // waiting too.
        ui.popup("mnuParamDelete");
        ui.message(text("Are you sure you want to delete the selected parameter(s)?"), Answer::Yes);
        int apps = platform::ui::vk::Apps;
        emit w.lvParameters()->keyUp(apps, 0);
        EXPECT_EQ(Rows(w), QStringList{"c d"});
        w.cmdCancel()->click();
    }));
    // The dialog's list had shrunk to "c d" by then, yet the line still holds "a" and "b": changes
    // to the rows reach the line only through Update.
    EXPECT_EQ(line, "\"m\"\t\"c\"\t\"a\"\t\"b\"");

    // A locked method name that fails its check: the message, and Cancel loses nothing.
    line = QStringLiteral("\"bad name\"\t\"c\"");
    EXPECT_FALSE(Method(Edition::Newer, line, [&](fConfig_SMTPExtAuth& w) {
        ui.message(text("Invalid authentication name.")).icon(Icon::Exclamation);
        w.cmdUpdate()->click();
        EXPECT_TRUE(w.isVisible());
        // The refused name cannot be corrected here because its box is locked, so the focus must
        // not be sent there. The dialog stays open and closing it counts as Cancel.
        EXPECT_FALSE(w.txtAuthMethod()->hasFocus());
        w.close();
    }));
    EXPECT_EQ(line, "\"bad name\"\t\"c\"");
}

TEST_F(ExternalAuthentication, TheOlderEditionCarriesTheBaseChallenge) {
    // In this edition the second field is the base challenge and the command moves to third place,
    // so parameters start at the fourth field. The same line read by the newer edition would take
    // "b" as the command.
    QString line = QStringLiteral("\"m\"\t\"b\"\t\"c\"\t\"p\"");
    EXPECT_TRUE(Method(Edition::Older, line, [&](fConfig_SMTPExtAuth& w) {
        EXPECT_EQ(w.objectName(), "fConfig_SMTPExtAuth");
        EXPECT_EQ(w.txtBaseChallenge()->text(), "b");
        EXPECT_TRUE(w.txtBaseChallenge()->isEnabled());
        EXPECT_EQ(w.txtCommand()->text(), "c");
        EXPECT_EQ(Rows(w), QStringList{"p"});
        // Empty text and text with a blank inside are both refused. The trailing blank in "b2 "
        // passes and is written back as typed.
        for (const char* bad : {"", "two words"}) {
            w.txtBaseChallenge()->setText(QLatin1String(bad));
            ui.message(text("Invalid base challenge.")).icon(Icon::Exclamation);
            w.cmdUpdate()->click();
            EXPECT_TRUE(w.isVisible());
        }
        w.txtBaseChallenge()->setText(QStringLiteral("b2 "));
        twtest::saveScreenshot(&w, QStringLiteral("fConfig_SMTPExtAuth"));
        w.cmdUpdate()->click();
    }));
    EXPECT_EQ(line, "\"m\"\t\"b2 \"\t\"c\"\t\"p\"");
}
