// The mailbox and mailing-list windows read their variables again after every change on their
// Properties tab and on its Refresh. What the administrator typed in the other tabs' fields since
// the last read stays, and OK sends it; a field not touched shows what the server holds now.
#include "MailboxDialogFixture.h"
#include "console/foundation/IUserProperties.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/fUser_Variable.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/MailboxVariablesTab.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoStd.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/TabStrip.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using twtest::ServerState;
using uiseam::Answer;
using uiseam::text;

namespace {

using V = twtest::FakeVariable;

// What the test works of an open window.
struct Parts {
    // Keyed by the server's variable name. A name missing from the map yields a null pointer,
    // which `type` passes over and `shown` turns into an empty string, so the comparison fails
    // instead of crashing.
    QHash<QString, QWidget*> fields; // each variable's field: a text box or a check box
    platform::comctl::ListView* properties;
    QPushButton* add;
    QPushButton* edit;
    QPushButton* remove;
    platform::comctl::PopupMenu* menu;
    QPushButton* ok;
    QPushButton* cancel;
};

// One of the two windows.
struct Kind {
    // Doubles as the name under which the modal window is expected in `open`, so it must match the
    // class that `create` builds.
    const char* form;
    const char* account;
    // Returns a fresh window with no parent; `open` holds it and unloads it afterwards.
    std::function<QWidget*()> create;
    // Casts without a check, so it may be given only a window that came from `create` of the same
    // Kind.
    std::function<Parts(QWidget&)> parts;
    std::function<void(QWidget&)> showProperties;
    const char* named; // how the overwrite question names the account
};

// In the mailbox window the controls are spread over two tab objects: the fields belong to the
// info tab, while the property list, its buttons and its menu belong to the variables tab. Only
// OK, Cancel and the tab strip are the window's own.
const Kind kMailbox{
    "fUser_InfoStd",
    "joe",
    [] { return new fUser_InfoStd; },
    [](QWidget& f) {
        auto& w = static_cast<fUser_InfoStd&>(f);
        MailboxInfoTab& i = *w.info();
        MailboxVariablesTab& v = *w.variables();
        return Parts{{{"RealName", i.txtRealName()},
                      {"MaxMBSize", i.txtMailBoxSize()},
                      {"ReceiveEnable", i.chkReceiveMail()},
                      {"PopEnable", i.chkPOP3Enabled()}},
                     v.lvUserVars(),
                     v.cmdUserVarAdd(),
                     v.cmdUserVarEdit(),
                     v.cmdUserVarDel(),
                     v.mnuVars(),
                     w.cmdOk(),
                     w.cmdCancel()};
    },
    [](QWidget& f) { static_cast<fUser_InfoStd&>(f).tcProperties()->setSelectedKey("tabProperties"); },
    "The mailbox joe@a.com was changed on the server since"};

// The mailing-list window hands out every control itself, so nothing is fetched through a tab
// object here.
const Kind kList{
    "fUser_InfoML",
    "team",
    [] { return new fUser_InfoML; },
    [](QWidget& f) {
        auto& w = static_cast<fUser_InfoML&>(f);
        return Parts{{{"RealName", w.txtRealName()},
                      {"ListSender", w.txtMLAdmin()},
                      {"ClosedML", w.chkClosedML()},
                      {"UseReplyTo", w.chkReplyTo()},
                      {"DisableEmitAuthUser", w.chkDisplayAuth()},
                      {"MaxMBSize", w.txtMailBoxSize()}},
                     w.lvUserVars(),
                     w.cmdUserVarAdd(),
                     w.cmdUserVarEdit(),
                     w.cmdUserVarDel(),
                     w.mnuVars(),
                     w.cmdOk(),
                     w.cmdCancel()};
    },
    [](QWidget& f) { static_cast<fUser_InfoML&>(f).tcProperties()->setSelectedKey("tabProperties"); },
    "The mailing list team@a.com was changed on the server since"};

// A field as the administrator sees it: a box's text ("(Unlimited)" when off), a tick.
QString shown(QWidget* field) {
    // Anything that is neither a check box nor a text box, a null pointer included, reads as an
    // empty string; no row of the tables below expects that.
    if (auto* box = qobject_cast<QCheckBox*>(field)) return box->isChecked() ? "ticked" : "clear";
    auto* line = qobject_cast<QLineEdit*>(field);
    return line ? line->text() : QString();
}

// A variable of a window: what the server holds at opening, the administrator's change (a text
// typed; none: the box clicked), how the field then shows and what OK writes, and another
// administrator's value with how the field shows it.
struct Field {
    // Must be a key of the `fields` map that the matching Kind fills, because the tests look the
    // widget up by this name.
    const char* variable;
    QString held;
    QString typed;
    QString typedShows;
    QString written;
    QString theirs;
    QString theirsShows;
};

// In each row `theirs` differs from `held`, so a field that was not read again is noticed. A row
// without `typed` is a check box: ReceiveEnable opens clear from "0", one click ticks it, and OK
// must write "1". There `written` and `theirs` are both "1", which does no harm because one round
// never uses the same row for both administrators.
const QList<Field> kMailboxFields = {
    {"RealName", "Joe", "Joseph", "Joseph", "Joseph", "Theirs", "Theirs"},
    {"MaxMBSize", "10", "250", "250", "250", "99", "99"},
    {"ReceiveEnable", "0", {}, "ticked", "1", "1", "ticked"},
    {"PopEnable", "1", {}, "clear", "0", "0", "clear"},
};

const QList<Field> kListFields = {
    {"RealName", "Team", "Team A", "Team A", "Team A", "Theirs", "Theirs"},
    {"ListSender", "boss@a.com", "chief@a.com", "chief@a.com", "chief@a.com", "other@a.com", "other@a.com"},
    {"ClosedML", "0", {}, "ticked", "1", "1", "ticked"},
    {"UseReplyTo", "1", {}, "clear", "0", "0", "clear"},
    {"DisableEmitAuthUser", "0", {}, "ticked", "1", "1", "ticked"},
    {"MaxMBSize", "10", "250", "250", "250", "99", "99"},
};

// A click toggles, so a check box ends as `typedShows` says only if the window opened with the
// `held` value. Call this once per opening; a second call would put the box back.
void type(const Parts& p, const Field& f) {
    QWidget* field = p.fields.value(QLatin1String(f.variable));
    if (auto* box = qobject_cast<QCheckBox*>(field))
        box->click();
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(f.typed);
}

class ReloadKeepsTypedTest : public MailboxDialogFixture {
protected:
    // The base fixture goes first because the steps after it work on its server and connection.
    // The accounts are listed before any window opens, and the journal is emptied last so that the
    // listing does not count as traffic of a test.
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        MailboxDialogForms::Register();
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(Security::Unlocked);
        server.withState([](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->password =
                QStringLiteral("pw3");
        });
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
        server.clearJournal();
    }

    // Opens the window on its account; `drive` works it while it is shown.
    bool open(const Kind& kind, const std::function<void(QWidget&, const Parts&)>& drive) {
        // The pointer turns null if the window deletes itself while it is open, which is why the
        // unload below is conditional.
        QPointer<QWidget> w = kind.create();
        // Queued before ViewUser because that call shows the window and returns only when it has
        // closed; `drive` runs in between.
        ui.modal(text(kind.form), [&](QWidget* f) { drive(*f, kind.parts(*f)); });
        // The window is known here only as a QWidget, so the interface is reached by a cast across
        // the class's bases. Its result, whether something was saved, becomes the result of
        // `open`.
        const bool saved = dynamic_cast<IUserProperties*>(w.data())->ViewUser(QLatin1String(kind.account),
                                                                              QStringLiteral("a.com"));
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        settle();
        return saved;
    }

    // Replaces the whole list of variables, so nothing from an earlier round, such as an added
    // Note, remains on the server.
    void hold(const Kind& kind, const QList<V>& vars) {
        server.withState([&](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QLatin1String(kind.account))->variables = vars;
        });
    }
    // Another administrator sets a variable.
    void theySet(const Kind& kind, const QString& name, const QString& value) {
        // Changes only a variable that the account already has; an unknown name leaves the server
        // as it was, so `hold` must have put it there first.
        server.withState([&](ServerState& s) {
            auto& vars = s.accounts.mailbox(QStringLiteral("a.com"), QLatin1String(kind.account))->variables;
            for (V& v : vars)
                if (v.name == name) v.value = value;
        });
    }
    // Gives one string per variable, such as "RealName=Joe", so a test can look for name and value
    // together.
    QStringList held(const Kind& kind) {
        return State([&](ServerState& s) {
            QStringList out;
            for (const V& v :
                 s.accounts.mailbox(QStringLiteral("a.com"), QLatin1String(kind.account))->variables)
                out << v.name + u'=' + v.value;
            return out;
        });
    }

    // The ways the Properties tab reads the variables again.
    void act(const QString& how, const Parts& p) {
        // Edit and Remove work on the selection, so the other rows are deselected first. The row
        // must exist, since the item found by key is used without a check.
        const auto only = [&p](const char* key) {
            for (platform::comctl::ListItem* row : p.properties->selectedItems())
                row->setSelected(false);
            p.properties->item(QLatin1String(key))->setSelected(true);
        };
        // The dialog or question is queued before the click in each branch, because the click does
        // not return until it has been answered. A text that matches none of the three property
        // acts ends up in the Refresh branch.
        if (how == QLatin1String("a property added")) {
            ui.modal(text("fUser_Variable"), [](QWidget* f) {
                auto* d = static_cast<fUser_Variable*>(f);
                d->txtVarName()->setText(QStringLiteral("Note"));
                d->txtVarValue()->setText(QStringLiteral("x"));
                d->cmdUpdate()->click();
            });
            p.add->click();
        } else if (how == QLatin1String("a property edited")) {
            only("Colour");
            ui.modal(text("fUser_Variable"), [](QWidget* f) {
                auto* d = static_cast<fUser_Variable*>(f);
                d->txtVarValue()->setText(QStringLiteral("blue"));
                d->cmdUpdate()->click();
            });
            p.edit->click();
        } else if (how == QLatin1String("a property removed")) {
            only("Colour");
            ui.message(StartsWith("Are you sure"), Answer::Yes);
            p.remove->click();
        } else {
            p.menu->item(QStringLiteral("mnuVarsRefresh"))->click();
        }
    }
};

// `act` compares these texts word for word, so a change here must be made there too; otherwise the
// round would quietly run Refresh instead.
const char* const kActs[] = {"a property added", "a property edited", "a property removed", "Refresh"};

} // namespace

// Runs every field of both windows against every act: (4 + 6) fields times 4 acts make 40
// openings, each starting from freshly set variables.
TEST_F(ReloadKeepsTypedTest, TypedFieldsSurviveTheReloadAndReachTheServerOnOk) {
    for (const auto& [kind, fields] :
         {std::pair{&kMailbox, &kMailboxFields}, std::pair{&kList, &kListFields}})
        for (qsizetype i = 0; i < fields->size(); ++i)
            for (const char* how : kActs) {
                // The other administrator takes the next row, wrapping at the end: for PopEnable,
                // index 3 of 4, that is (3 + 1) % 4 = 0, RealName. With more than one row the two
                // can never be the same field.
                const Field& mine = fields->at(i);
                // Another administrator changes a field the administrator here left alone.
                const Field& other = fields->at((i + 1) % fields->size());
                SCOPED_TRACE(
                    QStringLiteral("%1: %2 typed, %3").arg(kind->form, mine.variable, how).toStdString());
                QList<V> vars;
                for (const Field& f : *fields)
                    vars << V{f.variable, f.held};
                // Colour has no field in either window. It is the row that the edit and remove
                // acts select, so without it they would have nothing to work on.
                vars << V{"Colour", "red"};
                hold(*kind, vars);
                EXPECT_TRUE(open(*kind, [&](QWidget& w, const Parts& p) {
                    // The order matters: the window has already read the old values, the
                    // administrator types, the server changes behind the window, and only then
                    // does the act make it read again.
                    type(p, mine);
                    kind->showProperties(w);
                    theySet(*kind, other.variable, other.theirs);
                    act(how, p);
                    EXPECT_EQ(shown(p.fields.value(mine.variable)), mine.typedShows);
                    EXPECT_EQ(shown(p.fields.value(other.variable)), other.theirsShows);
                    p.ok->click();
                }));
                const QStringList now = held(*kind);
                EXPECT_THAT(now, Contains(QStringLiteral("%1=%2").arg(mine.variable, mine.written)));
                // This value would be lost if OK sent what the window read at opening instead of
                // what the reload brought.
                EXPECT_THAT(now, Contains(QStringLiteral("%1=%2").arg(other.variable, other.theirs)));
                // The rows are told apart by address, which works because `mine` and `other` are
                // references into this same list. The remaining fields must still hold their
                // opening values.
                for (const Field& f : *fields)
                    if (&f != &mine && &f != &other) {
                        EXPECT_THAT(now, Contains(QStringLiteral("%1=%2").arg(f.variable, f.held)));
                    }
            }
}

TEST_F(ReloadKeepsTypedTest, AKeptFieldChangedElsewhereMeanwhileIsOverwrittenOnlyOnYes) {
    for (const Kind* kind : {&kMailbox, &kList})
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(kind->form)
                             .arg(answer == Answer::Yes ? "Yes" : "No")
                             .toStdString());
            // RealName is the field in conflict, and the whole list is set again for each answer
            // because a Yes round leaves "Mine" on the server.
            hold(*kind, {V{"RealName", "Old"}, V{"Colour", "red"}});
            const bool saved = open(*kind, [&](QWidget& w, const Parts& p) {
                QLineEdit* name = qobject_cast<QLineEdit*>(p.fields.value("RealName"));
                name->setText(QStringLiteral("Mine"));
                kind->showProperties(w);
                theySet(*kind, QStringLiteral("RealName"), QStringLiteral("Theirs"));
                act(QStringLiteral("Refresh"), p);
                EXPECT_EQ(name->text(), "Mine");
                ui.message(HasSubstr(kind->named), answer);
                p.ok->click();
                // No leaves the window open, so Cancel is needed to end the modal run; after Yes
                // the window closes by itself.
                if (answer == Answer::No) {
                    // Nothing written; the field shows what the server holds now.
                    EXPECT_EQ(name->text(), "Theirs");
                    p.cancel->click();
                }
            });
            // Only Yes counts as saved. After No the server must keep the other administrator's
            // "Theirs".
            EXPECT_EQ(saved, answer == Answer::Yes);
            EXPECT_THAT(held(*kind), Contains(answer == Answer::Yes ? QStringLiteral("RealName=Mine")
                                                                    : QStringLiteral("RealName=Theirs")));
        }
}
