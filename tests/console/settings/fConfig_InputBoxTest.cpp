/*
 * Works two modal dialogs, a one-line value box and a subnet mask chooser, and checks what they
 * accept, refuse and hand back. Each dialog test gives Run a new dialog, a callback that plays the
 * user, and a callback that makes the dialog's own call, GetValue or GetSubnet. That call's bool
 * tells confirming from cancelling, and the text comes back through a reference argument. Message
 * boxes are announced on ui before the click that raises them. The rows offered by the chooser are
 * checked on their own as well, for order, wording and the way back to a prefix.
 */
#include "console/settings/fConfig_InputBox.h"
#include "SettingsDialogFixture.h"
#include "console/foundation/SubnetRows.h"
#include "console/settings/fConfig_InputBox_CIDR.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>

using uiseam::Icon;
using uiseam::text;

namespace {

class InputBoxes : public SettingsDialogFixture {
protected:
    // GetValue with `flags` on the value name "Email Address"; `drive` works the box.
    bool Value(qint32 flags, const std::function<void(fConfig_InputBox&)>& drive, QString& value,
               qint32 mode = 2, const QString& initial = QString()) {
        return Run<fConfig_InputBox>(new fConfig_InputBox, drive, [&](fConfig_InputBox& w) {
            // "Email Address" goes in twice, and the expected window title and refusal texts are
            // built on that wording, so changing it here means changing the expectations too.
            return w.GetValue(QStringLiteral("Enter the address."), QStringLiteral("Email Address"), initial,
                              mode, flags, QStringLiteral("Email Address"), value);
        });
    }
    bool Subnet(QString& mask, const std::function<void(fConfig_InputBox_CIDR&)>& drive) {
        return Run<fConfig_InputBox_CIDR>(new fConfig_InputBox_CIDR, drive,
                                          [&](fConfig_InputBox_CIDR& w) { return w.GetSubnet(mask); });
    }
};

// One attempt at the value box: what is typed and, when it is refused, the full text of the
// warning.
struct Typed {
    const char* text;
    const char* refusal; // null: accepted
};

} // namespace

TEST_F(InputBoxes, EachFlagSetRefusesWhatItMustAndHandsBackTheAcceptedText) {
    struct Case {
        qint32 flags;
        // The order matters because the attempts of a row share one open dialog: an accepted text
        // closes it, so nothing can follow one.
        std::vector<Typed> typed; // refused ones first, the last accepted
        const char* result;
    };
    // The same text can fare differently by flags. Empty text gets the "can not be blank" warning
    // under 0x1A0, the general one under 0x02 | 0x100, and passes under 0x100 alone. It also
    // passes under 0x01 | 0x80 | 0x20, although 0x80 and 0x20 are part of 0x1A0 too.
    const Case cases[] = {
        {0x1A0,
         {{"", "The Email Address can not be blank."},
          {"a", "Invalid email address."},
          {"a@b@c", "Invalid email address."},
          {"a@b@c.com", "Invalid email address."},
          {"*@a.com", nullptr}},
         "*@a.com"},
        {0x184, {{"a@b", "Invalid Email Address."}, {"gw*", nullptr}}, "gw*"},
        {0x184, {{"gw.x", nullptr}}, "gw.x"},
        {0x01 | 0x80 | 0x20, {{"", nullptr}}, ""},
        {0x40,
         {{"12.5", "Invalid Email Address."},
          {"x", "Invalid Email Address."},
          {"12,5", "Invalid Email Address."},
          {"12", nullptr}},
         "12"},
        {0x100, {{"", nullptr}}, ""},
        {0x02 | 0x100, {{"", "Invalid Email Address."}, {"*.example", nullptr}}, "*.example"},
        {0x08, {{"1.2.3.999", "Invalid Email Address."}, {"mx1.example.com", nullptr}}, "mx1.example.com"},
        {0x10, {{"mx1", "Invalid Email Address."}, {"10.0.0.1", nullptr}}, "10.0.0.1"},
        // Surrounding blanks pass with the checks and are not handed back.
        {0x1A0, {{" x@y.com ", nullptr}}, "x@y.com"},
        {0x184, {{" gw1", nullptr}}, "gw1"},
        // Accepting anything hands back the text as typed.
        {0x01, {{" as typed ", nullptr}}, " as typed "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("flags 0x%1").arg(c.flags, 0, 16).toStdString());
        // Starting from a marker shows that an accepted empty text is really written back: the
        // rows with result "" would otherwise pass without any write.
        QString value = QStringLiteral("untouched");
        EXPECT_TRUE(Value(
            c.flags,
            [&](fConfig_InputBox& w) {
                for (const Typed& t : c.typed) {
                    SCOPED_TRACE(t.text);
                    w.txtValue()->setText(QString::fromUtf8(t.text));
                    // Announced before the click, because the warning appears and is answered
                    // while click() is still running.
                    if (t.refusal) ui.message(text(QString::fromUtf8(t.refusal))).icon(Icon::Exclamation);
                    w.cmdOK()->click();
                    EXPECT_EQ(w.isVisible(), t.refusal != nullptr);
                    if (t.refusal) {
                        // A refused text stays in the box as typed, so the user can correct it.
                        EXPECT_EQ(w.txtValue()->text(), QString::fromUtf8(t.text));
                    }
                }
            },
            value));
        EXPECT_EQ(value, QString::fromUtf8(c.result));
    }
}

// Numbers are read the same whatever the user's locale: under German rules "12.5" would read as
// 125 and "1,5" as 1.5.
TEST_F(InputBoxes, WholeNumbersAreReadWithoutTheUsersLocale) {
    // Holds the default locale so that it can be put back below; tests run later in the same
    // process would otherwise inherit the German one.
    const QLocale was;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QString value;
    EXPECT_TRUE(Value(
        0x40,
        [&](fConfig_InputBox& w) {
            // Under German rules "1,000" is 1 with three decimals, a whole number, so a
            // locale-aware reading would let it through.
            for (const char* refused : {"12.5", "1,5", "1,000"}) {
                w.txtValue()->setText(QLatin1String(refused));
                ui.message(text("Invalid Email Address.")).icon(Icon::Exclamation);
                w.cmdOK()->click();
                EXPECT_TRUE(w.isVisible()) << refused;
            }
            // Exponent notation counts as a whole number here (-1000), and the text comes back as
            // typed, not rewritten as -1000.
            w.txtValue()->setText(QStringLiteral("-1e3"));
            w.cmdOK()->click();
        },
        value));
    QLocale::setDefault(was);
    EXPECT_EQ(value, "-1e3");
}

TEST_F(InputBoxes, TheModeCaptionsTheButtonAndCancelHandsNothingBack) {
    const std::pair<qint32, const char*> modes[] = {{0, "&OK"}, {1, "&Update"}, {2, "&Add"}, {7, "&New"}};
    for (const auto& [mode, caption] : modes) {
        QString value = QStringLiteral("kept");
        EXPECT_FALSE(Value(
            0x1A0,
            [&, caption = caption](fConfig_InputBox& w) {
                EXPECT_EQ(w.cmdOK()->text(), caption);
                EXPECT_EQ(w.windowTitle(), "Email Address");
                EXPECT_EQ(w.lblDescription()->text(), "Enter the address.");
                EXPECT_EQ(w.txtValue()->text(), "a@b.com");
                // The initial text comes up fully selected, so typing replaces it.
                EXPECT_EQ(w.txtValue()->selectedText(), "a@b.com");
                if (mode == 2) twtest::saveScreenshot(&w, QStringLiteral("fConfig_InputBox"));
                QTest::keyClick(&w, Qt::Key_Escape);
            },
            value, mode, QStringLiteral("a@b.com")));
        EXPECT_EQ(value, "kept");
    }
    // Closing the window from its frame cancels too.
    QString value;
    // 0x01 takes any text, so the false result can come from nothing but the closing.
    EXPECT_FALSE(Value(
        0x01, [](fConfig_InputBox& w) { w.close(); }, value));
}

TEST_F(InputBoxes, TheSubnetRowsRunFromThirtyTwoDownAndReadBackTheirPrefix) {
    // Row i holds prefix 32 - i, so row 8 is /24.
    const QStringList& rows = SubnetRows::Rows();
    ASSERT_EQ(rows.size(), 32);
    EXPECT_EQ(rows.first(), "/32   (255.255.255.255)");
    EXPECT_EQ(rows[8], "/24   (255.255.255.0)");
    EXPECT_EQ(rows.last(), "/1   (128.0.0.0)");
    // With true, /0 is put in front and the other rows move down by one: row i then holds 33 - i,
    // which makes row 1 /32 and row 32 /1. Row 0 does not fit that formula and is handled apart in
    // the loop.
    const QStringList& whole = SubnetRows::Rows(true);
    ASSERT_EQ(whole.size(), 33);
    EXPECT_EQ(whole.first(), "/0   (0.0.0.0)");
    for (int i = 0; i < whole.size(); ++i)
        EXPECT_EQ(SubnetRows::PrefixOfRow(whole[i]), i == 0 ? 0 : 33 - i) << whole[i].toStdString();
}

TEST_F(InputBoxes, TheSubnetChooserPreselectsTheMasksRowAndHandsBackTheChosenMask) {
    struct Case {
        const char* mask;
        const char* button;
        const char* preselected;
        const char* chosen; // null: keep the preselection
        const char* result;
    };
    const Case cases[] = {
        {"255.255.255.0", "&Update", "/24   (255.255.255.0)", nullptr, "255.255.255.0"},
        {"255.255.0.255", "&Update", "/32   (255.255.255.255)", nullptr, "255.255.255.255"},
        {"", "&Add", "/32   (255.255.255.255)", "/17   (255.255.128.0)", "255.255.128.0"},
        {"255.255.255.0", "&Update", "/24   (255.255.255.0)", "/8   (255.0.0.0)", "255.0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        QString mask = QString::fromLatin1(c.mask);
        EXPECT_TRUE(Subnet(mask, [&](fConfig_InputBox_CIDR& w) {
            EXPECT_EQ(w.windowTitle(), "Subnet Mask");
            EXPECT_EQ(w.cmdUpdate()->text(), c.button);
            EXPECT_EQ(w.cmbSubnetMask()->currentText(), c.preselected);
            EXPECT_EQ(w.cmbSubnetMask()->count(), 32);
            if (c.chosen) w.cmbSubnetMask()->setCurrentText(QString::fromLatin1(c.chosen));
            // True for the row with the empty mask, so one picture is taken.
            if (!*c.mask) twtest::saveScreenshot(&w, QStringLiteral("fConfig_InputBox_CIDR"));
            QTest::keyClick(&w, Qt::Key_Return);
        }));
        EXPECT_EQ(mask, c.result);
    }
    // Cancelling after a move to row 5 (/27) must leave the caller's mask alone.
    QString mask = QStringLiteral("255.255.255.0");
    EXPECT_FALSE(Subnet(mask, [](fConfig_InputBox_CIDR& w) {
        w.cmbSubnetMask()->setCurrentIndex(5);
        w.cmdCancel()->click();
    }));
    EXPECT_EQ(mask, "255.255.255.0");
}
