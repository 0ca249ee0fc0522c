/*
 * Supplies the tests of the settings lists with an editor, scripted dialog answers and ways to
 * read back rows and uploads. OpenOn puts a list's file in place and shows its page; a helper such
 * as Relay or Property then queues what the user will do in the next dialog, and the test presses
 * the button that opens it. SaveAndUpload ends the round by pressing OK and fetching the written
 * bytes. The routing and forwarding dialogs work differently: DomainStandIn takes their place and
 * draws its answers from a static queue, which SetUp empties.
 */
#pragma once

#include "ListPagesFixture.h"
#include "Screenshot.h"
#include "console/foundation/ctxIPAddress.h"
#include "console/settings/ActionOptions.h"
#include "console/settings/IDomainForward.h"
#include "console/settings/IDomainRouting.h"
#include "console/settings/RoutingPages.h"
#include "console/settings/SpamPages.h"
#include "console/settings/WhiteListOptions.h"
#include "console/settings/fConfig_HNWhiteList.h"
#include "console/settings/fConfig_InputBox.h"
#include "console/settings/fConfig_SMTPRelay.h"
#include "console/settings/fConfig_Spammers.h"
#include "console/settings/fConfig_UserDef.h"
#include "console/settings/fConfig_WhiteList.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/Pump.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <deque>

// The routing and forwarding dialogs' stand-in: each call takes the next scripted answer (the
// texts the user leaves in the dialog, and whether he confirmed) and notes what it was given.
struct DomainAnswer {
    QString domain;
    // Holds the gateways or the relays, depending on which of the two dialogs asks.
    QString second;
    // False plays a cancelled dialog, and the two texts are then ignored.
    bool ok;
};
// Implements both interfaces, so a single creator can serve both dialog names.
class DomainStandIn : public platform::ui::Form, public IDomainRouting, public IDomainForward {
public:
    // Static because the form is made by the factory at the moment a page needs it, so a test has
    // no instance to load with answers beforehand. It also means that answers outlive a test
    // unless they are cleared.
    static inline std::deque<DomainAnswer> answers;
    static inline QStringList given;
    bool GetRouting(QString& Domain, QString& Gateways) override { return Answer(Domain, Gateways); }
    bool GetDomainForward(QString& Domain, QString& Relays) override { return Answer(Domain, Relays); }

private:
    bool Answer(QString& domain, QString& second) {
        // Noted before the queue is looked at, so cancelled and unscripted calls are recorded as
        // well. Domain "a.example" with "@gw1" becomes "a.example|@gw1".
        given << domain + QLatin1Char('|') + second;
        // A call without a scripted answer counts as a cancel and leaves the caller's texts
        // untouched.
        if (answers.empty()) return false;
        const DomainAnswer a = answers.front();
        // Taken off the queue even when the answer is a cancel, so the next call gets the next
        // answer.
        answers.pop_front();
        if (!a.ok) return false;
        domain = a.domain;
        second = a.second;
        return true;
    }
};

// The settings editor with the routing, whitelist, spam and default property pages; the entry
// dialogs are the real ones, driven through the prompter seam, but for the routing and
// forwarding dialogs, which are stand-ins.
class ListCommandsFixture : public ListPagesFixture {
protected:
    void SetUp() override {
        ListPagesFixture::SetUp();
        RoutingPages::Register();
        SpamPages::Register();
        for (const char* name : {"fConfig_DomainGW", "fConfig_DomainFwd124"})
            platform::ui::registerFormCreator(QLatin1String(name), [] { return new DomainStandIn; });
        // Leftovers of an earlier test would otherwise answer this test's first dialog.
        DomainStandIn::answers.clear();
        DomainStandIn::given.clear();
    }
    void TearDown() override {
        // The base fixture is taken down while the parts are still registered; they are replaced
        // by empty ones afterwards, so later tests don't inherit these pages.
        ListPagesFixture::TearDown();
        SettingsPages::RegisterPart(QStringLiteral("routing"), {});
        SettingsPages::RegisterPart(QStringLiteral("spam"), {});
    }

    // Opens the editor on the page of a list whose file holds `file` (none when null).
    platform::comctl::ListView* OpenOn(const QString& name, const char* file) {
        // The result is used without a check, so the name has to be one the table knows.
        const SettingsListTraits* traits = SettingsListTable::Find(name);
        // Null and "" differ: null puts no file at all, while "" puts an empty one.
        if (file) putFile(QStringLiteral("\\") + traits->file, QByteArray(file));
        Open();
        Click(traits->page);
        sent();
        return List(name);
    }
    // Presses OK and returns what the file's upload carried.
    QByteArray SaveAndUpload(const QString& tag) {
        window->cmdOk()->click();
        twtest::PumpPasses(2);
        // OK has to close the editor. A window that still shows means that the save was refused or
        // is not finished after the two passes.
        EXPECT_FALSE(window && window->isVisible());
        const QList<QByteArray> uploads = uploadsOf(tag);
        EXPECT_EQ(uploads.size(), 1);
        // Empty when nothing was uploaded, so the caller's comparison fails instead of the access.
        return uploads.value(0);
    }
    // The page's screenshot, named by its key.
    void Screenshot(const QString& name) {
        QString key = SettingsListTable::Find(name)->page;
        // Page keys contain colons, which Windows doesn't allow in file names: "server:smtp:ipmap"
        // becomes "server-smtp-ipmap".
        key.replace(QLatin1Char(':'), QLatin1Char('-'));
        twtest::saveScreenshot(window, QStringLiteral("fConfig_Main125-") + key);
    }
    // Each row as key, then texts, then tag, joined by "/".
    static QStringList KeyedRows(const platform::comctl::ListView* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            QStringList texts{list->item(i)->key()};
            for (int c = 0; c < list->columnCount(); ++c)
                texts << list->item(i)->text(c);
            // An empty tag adds no trailing "/", so rows with and without a tag differ in their
            // number of parts.
            if (!list->item(i)->tag().isEmpty()) texts << list->item(i)->tag();
            out << texts.join(QLatin1Char('/'));
        }
        return out;
    }

    // --- The dialogs as a user fills them; a null first value cancels ---------------------------
    void Relay(bool adding, const char* address, const char* mask = nullptr) {
        // Runs when the dialog opens, after this call has returned, so the arguments are captured
        // by value. The same holds for the helpers below that take arguments, and the texts behind
        // the pointers must live as long.
        ui.modal(uiseam::text(QStringLiteral("fConfig_SMTPRelay")), [=](QWidget* f) {
            auto& w = *static_cast<fConfig_SMTPRelay*>(f);
            EXPECT_EQ(w.cmdUpdate()->text(), adding ? "&Add" : "&Update");
            if (!address) return w.cmdCancel()->click();
            w.ipcAddress()->setIPAddress(QLatin1String(address));
            w.ipcSubnetMask()->setIPAddress(QLatin1String(mask));
            w.cmdUpdate()->click();
        });
    }
    // Options as three letters "YNN": white list, ease TLS, reverse DNS.
    static void Options(WhiteListOptions* o, const char* yn) {
        QCheckBox* boxes[] = {o->chkWhiteList(), o->chkEaseTLS(), o->chkRDNS()};
        // A letter other than Y clears its box, so the result doesn't depend on what the dialog
        // opened with. The text must have three letters.
        for (int i = 0; i < 3; ++i)
            boxes[i]->setChecked(yn[i] == 'Y');
    }
    void Network(bool adding, const char* address, int prefix = 32, const char* options = "YNN") {
        ui.modal(uiseam::text(QStringLiteral("fConfig_WhiteList124")), [=](QWidget* f) {
            auto& w = *static_cast<fConfig_WhiteList*>(f);
            EXPECT_EQ(w.cmdUpdate()->text(), adding ? "&Add" : "&Update");
            if (!address) return w.cmdCancel()->click();
            w.ipcAddress()->setIPAddress(QLatin1String(address));
            // Entries are found by their beginning, and the space after the number is needed: "/1
            // " doesn't match "/16 ", while "/1" would. When no entry fits, the choice stays as
            // the dialog opened.
            for (int i = 0; i < w.cmbSubnetMask()->count(); ++i)
                if (w.cmbSubnetMask()->itemText(i).startsWith(QStringLiteral("/%1 ").arg(prefix)))
                    w.cmbSubnetMask()->setCurrentIndex(i);
            Options(w.options(), options);
            w.cmdUpdate()->click();
        });
    }
    // Confirms the dialog as it opened.
    void Unchanged(const char* form) {
        // The button is found by its object name, so this serves different forms, provided they
        // have a cmdUpdate.
        ui.modal(uiseam::text(QLatin1String(form)),
                 [](QWidget* f) { f->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click(); });
    }
    void Hostname(bool adding, const char* host, const char* options = "YNN") {
        ui.modal(uiseam::text(QStringLiteral("fConfig_HNWhiteList")), [=](QWidget* f) {
            auto& w = *static_cast<fConfig_HNWhiteList*>(f);
            EXPECT_EQ(w.cmdUpdate()->text(), adding ? "&Add" : "&Update");
            if (!host) return w.cmdCancel()->click();
            // In an edit the name isn't typed, so `host` then merely has to be non-null to avoid
            // the cancel.
            if (adding) w.txtHostname()->setText(QLatin1String(host));
            Options(w.options(), options);
            w.cmdUpdate()->click();
        });
    }
    // `option` 0 disconnect, 1 authentication, 2 a delay of `seconds`.
    void Spammer(bool adding, const char* address, const char* mask = nullptr, int option = 0,
                 int seconds = 0) {
        ui.modal(uiseam::text(QStringLiteral("fConfig_Spammers")), [=](QWidget* f) {
            auto& w = *static_cast<fConfig_Spammers*>(f);
            EXPECT_EQ(w.cmdUpdate()->text(), adding ? "&Add" : "&Update");
            if (!address) return w.cmdCancel()->click();
            w.ipcAddress()->setIPAddress(QLatin1String(address));
            w.ipcSubnetMask()->setIPAddress(QLatin1String(mask));
            w.actions()->Choose(option, seconds);
            w.cmdUpdate()->click();
        });
    }
    // The input box for a blocked address: checks its arguments, then types `value`.
    void Address(bool adding, const char* initial, const char* value) {
        ui.modal(uiseam::text(QStringLiteral("fConfig_InputBox")), [=](QWidget* f) {
            auto& w = *static_cast<fConfig_InputBox*>(f);
            EXPECT_EQ(w.windowTitle(), "Email Address");
            EXPECT_EQ(w.cmdOK()->text(), adding ? "&Add" : "&Update");
            // Shows what the page handed to the box: the row's address in an edit, and "" for a
            // new entry.
            EXPECT_EQ(w.txtValue()->text(), QLatin1String(initial));
            EXPECT_TRUE(w.lblDescription()->text().startsWith(
                "Enter the email address you want to identify as a known spammer. Wildcard email "
                "addresses are allowed (e.g. *@"));
            // Here it is `value` that cancels when null; `initial` is still compared first and
            // must be given.
            if (!value) return w.cmdCancel()->click();
            w.txtValue()->setText(QLatin1String(value));
            w.cmdOK()->click();
        });
    }
    void Property(bool adding, const char* name, const char* value) {
        ui.modal(uiseam::text(QStringLiteral("fConfig_UserDef")), [=](QWidget* f) {
            auto& w = *static_cast<fConfig_UserDef*>(f);
            EXPECT_EQ(w.cmdUpdate()->text(), adding ? "&Add" : "&Update");
            if (!value) return w.cmdCancel()->click();
            // An edit leaves the name alone, so `name` has no effect then. As in the input box, a
            // null `value` cancels.
            if (adding) w.txtVarName()->setText(QLatin1String(name));
            w.txtVarValue()->setText(QLatin1String(value));
            w.cmdUpdate()->click();
        });
    }
    // Must be queued after the dialog that provokes it, since messages and dialogs are met in that
    // order.
    void Refusal(const char* message) {
        ui.message(uiseam::text(QLatin1String(message)))
            .icon(uiseam::Icon::Exclamation)
            .buttons(uiseam::Buttons::OK);
    }
};
