// Every window that shows a name, opened on a server that also holds the longest names a server
// takes (a domain of 253 characters, accounts of 64, addresses of 200): each window fits its
// screen with its default and cancel buttons on it, shows every text whole or shortened with its
// whole text as its tip, and shows each tip whole within the screen. The pictures are saved as
// <window>.long.fit[.<tab, page or list style>].png.
#include "FitFixture.h"

#include "console/domains/fDomain_Chooser.h"
#include "console/domains/fDomain_Delete.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/IExternalAliasEditor.h"
#include "console/foundation/IMailboxPicker.h"
#include "console/foundation/IMailingListMemberEditor.h"
#include "console/foundation/IMemberImport.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IPop3LinkEditor.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/frozen/FrozenForms.h"
#include "console/frozen/fFroz_MessageInfo.h"
#include "console/import/fImport_Mailbox.h"
#include "console/mailboxes/fPop3Conn_Info.h"
#include "console/mailboxes/fPop3Conn_List.h"
#include "console/properties/IMailingListAdvanced.h"
#include "console/shell/fSecurity_FiltersAdd.h"
#include "platform/ui/Form.h"
#include "platform/ui/LongWords.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

namespace longest = twtest::longest;

QString Rect(const QRect& r) {
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Windows laid out wider than the test's screen (800 pixels) whatever the names: the settings
// editor and the POP3 connector wizard. The long names must not widen them past the 1280 by 1024
// screen they are laid out for.
bool LaidOutForWiderScreens(const QWidget* w) {
    const QString name = w->objectName();
    return name.startsWith(SettingsWindow::Main) || name.startsWith(QLatin1String("fPop3Conn_Wizard"));
}

// Where the whole of `text` is read in `w` as it is shown: a label showing it uncut (broken
// over lines where need be), or a box showing it whole or, in a box the user may not change, from
// its start with the whole text as a tip shown whole within the screen. Empty when it is read
// nowhere in the window; the title bar, which the window manager cuts, does not count.
QString ReadableIn(QWidget* w, const QString& text) {
    for (QLabel* label : w->findChildren<QLabel*>()) {
        if (!label->isVisible() ||
            !platform::ui::withoutBreaks(label->text()).contains(text, Qt::CaseInsensitive))
            continue;
        if (twtest::cutTexts(label).isEmpty()) return label->objectName();
    }
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
        if (!box->isVisible() || box->text() != text) continue;
        if (twtest::cutTexts(box).isEmpty() && twtest::tipsCut(box).isEmpty()) return box->objectName();
    }
    return {};
}

class LongNameFitTest : public ConsoleFit {
protected:
    bool LoadMore(QString* failure) override { return twtest::loadLongestNames(server, failure); }

    // The property windows find the accounts as the mailbox view leaves them listed: `view`
    // lists the long domain's accounts, and the long list's members are loaded.
    static void ListTheLongAccounts(QPointer<QWidget>& view) {
        view = platform::ui::createForm(ViewWindow::Mailboxes);
        ASSERT_TRUE(view);
        dynamic_cast<IMailboxView*>(view.data())->setDomain(longest::domain());
        dynamic_cast<IViewWindow*>(view.data())->RefreshList(false);
        ASSERT_EQ(
            ServerConnection::Current().Operations()->MLUserList(longest::domain(), longest::mailingList()),
            ServerResult::Done);
    }

    // What keeps the window of `w` from being used on its screen: a frame larger than the
    // screen's free area or not wholly on it, a default or cancel button not wholly in the window
    // and on the screen; then each tip it shows that is not whole within the screen.
    static QStringList OnTheScreen(QWidget* w, const QString& state) {
        QStringList wrong;
        QWidget* top = w->window();
        const QRect area =
            LaidOutForWiderScreens(top) ? QRect(0, 0, 1280, 1024) : top->screen()->availableGeometry();
        const QRect frame = top->frameGeometry();
        if (!area.contains(frame))
            wrong << state + QStringLiteral(": frame ") + Rect(frame) + QStringLiteral(" not within ") +
                         Rect(area);
        if (auto* form = qobject_cast<platform::ui::Form*>(top)) {
            for (QAbstractButton* button :
                 {static_cast<QAbstractButton*>(form->defaultButton()), form->cancelButton()}) {
                if (!button || !button->isVisible()) continue;
                const QRect inWindow(button->mapTo(top, QPoint()), button->size());
                const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
                if (!top->rect().contains(inWindow) || !area.contains(onScreen))
                    wrong << state + QStringLiteral(": button ") + button->objectName() +
                                 QStringLiteral(" at ") + Rect(onScreen) +
                                 QStringLiteral(" not on the screen");
            }
        }
        wrong << twtest::describe(state, twtest::tipsCut(w));
        return wrong;
    }
};

// Every registered window as the program opens it, a view listing the long domain's accounts
// (its mailbox view) in each list style: the dialogs whose domain list holds the long domain
// (the add-mailbox, add-mailing-list, custom mailbox, chooser, security filter and import
// windows), and the views listing the long names.
TEST_F(LongNameFitTest, EveryRegisteredWindowFitsItsScreen) {
    const QStringList names = platform::ui::registeredFormNames();
    ASSERT_GE(names.size(), 25);
    QStringList wrong;
    for (const QString& name : names) {
        QPointer<QWidget> w = platform::ui::createForm(name);
        ASSERT_TRUE(w) << name.toStdString();
        w->show();
        const QString shown = name + QStringLiteral(".long");
        wrong << CutOnEveryPage(w, shown, OnTheScreen)
              << CutInEveryListStyle(w, shown, longest::domain(), OnTheScreen);
        if (w) {
            w->hide();
            platform::ui::unload(w);
        }
        Settle();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong:\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
}

// The windows of the long objects themselves, each opened for them as the program opens it.
TEST_F(LongNameFitTest, TheLongObjectsWindowsFitTheScreen) {
    const QString domain = longest::domain(), mailbox = longest::mailbox(), list = longest::mailingList();
    QPointer<QWidget> view;
    ASSERT_NO_FATAL_FAILURE(ListTheLongAccounts(view));
    ASSERT_EQ(ServerConnection::Current().Operations()->PopConnList(), ServerResult::Done);

    struct Opening {
        QString form;
        QString shownAs;
        std::function<void(QWidget*)> open;
    };
    const Opening openings[] = {
        {"fUser_AddStd", "fUser_AddStd.long-domain",
         [&](QWidget* w) {
             dynamic_cast<IAccountAdd*>(w)->setDomain(domain);
             dynamic_cast<IMailboxAdd*>(w)->AddUser();
         }},
        {"fUser_AddMl", "fUser_AddMl.long-domain",
         [&](QWidget* w) {
             dynamic_cast<IAccountAdd*>(w)->setDomain(domain);
             dynamic_cast<IMailingListAdd*>(w)->AddMailingList();
         }},
        {"fDomain_Chooser", "fDomain_Chooser.long-domain",
         [&](QWidget* w) {
             auto* chooser = dynamic_cast<fDomain_Chooser*>(w);
             chooser->cmbDomain()->setCurrentIndex(chooser->cmbDomain()->findText(domain));
             QString chosen;
             chooser->ChooseDomain(chosen);
         }},
        {"fUser_Custom", "fUser_Custom.long-add",
         [&](QWidget* w) {
             auto* custom = dynamic_cast<ICustomMailbox*>(w);
             custom->setDomain(domain);
             custom->EditCustom();
         }},
        {"fUser_Custom", "fUser_Custom.long-update",
         [&](QWidget* w) {
             auto* custom = dynamic_cast<ICustomMailbox*>(w);
             custom->setDomain(domain);
             custom->setUsername(longest::customMailbox());
             custom->EditCustom();
         }},
        {"fUser_InfoStd", "fUser_InfoStd.long",
         [&](QWidget* w) { dynamic_cast<IUserProperties*>(w)->ViewUser(mailbox, domain); }},
        {"fUser_InfoML", "fUser_InfoML.long",
         [&](QWidget* w) { dynamic_cast<IUserProperties*>(w)->ViewUser(list, domain); }},
        {"fUser_InfoMLAdv", "fUser_InfoMLAdv.long",
         [&](QWidget* w) { dynamic_cast<IMailingListAdvanced*>(w)->ViewUser(list, domain); }},
        {"fUser_MLUser", "fUser_MLUser.long",
         [&](QWidget* w) {
             QString permissions;
             dynamic_cast<IMailingListMemberEditor*>(w)->UpdateMLUser(longest::address(), list, domain, true,
                                                                      permissions);
         }},
        {"fUser_ExtAlias", "fUser_ExtAlias.long",
         [&](QWidget* w) { dynamic_cast<IExternalAliasEditor*>(w)->SetExternal(domain, mailbox); }},
        {"fUser_Pop3Lnk125", "fUser_Pop3Lnk125.long",
         [&](QWidget* w) {
             const QString key = modGeneral::ToListKey(longest::popUser() + u'@' + domain);
             dynamic_cast<IPop3LinkEditor*>(w)->UpdatePop3Link(key, mailbox, domain);
         }},
        {"fPop3Conn_Info", "fPop3Conn_Info.long",
         [&](QWidget* w) {
             dynamic_cast<fPop3Conn_Info*>(w)->EditConnector(
                 fPop3Conn_List::RowKey(mailbox, u'@' + domain, domain, longest::popUser()));
         }},
        {"fUser_Select", "fUser_Select.long",
         [&](QWidget* w) {
             QString chosen;
             dynamic_cast<IMailboxPicker*>(w)->GetList(QStringLiteral("Select Mailboxes"), 3, chosen,
                                                       QString());
         }},
        {"fImport_MLUsers", "fImport_MLUsers.long",
         [&](QWidget* w) { dynamic_cast<IMemberImport*>(w)->ImportUsers(list, domain); }},
        {"fCustDomain_Info", "fCustDomain_Info.long",
         [&](QWidget* w) { dynamic_cast<ICustomDomainEditor*>(w)->EditCustom(longest::customDomain()); }},
        {"fDomain_Properties", "fDomain_Properties.long",
         [&](QWidget* w) { dynamic_cast<fDomain_Properties*>(w)->GetDomainProperties(domain, 0); }},
        {"fDomain_Delete", "fDomain_Delete.long",
         [&](QWidget* w) { dynamic_cast<fDomain_Delete*>(w)->DeleteDomain(domain); }},
    };
    QStringList wrong;
    for (const Opening& opening : openings)
        wrong << CutInModal(opening.form, opening.open, OnTheScreen, opening.shownAs);

    // The frozen message to and from the long address, as the queue's view opens it, and the
    // message itself, downloaded and viewed from there.
    FrozenForms::Register();
    ASSERT_EQ(ServerConnection::Current().Operations()->FrozGetList(), ServerResult::Done);
    ui.modal(uiseam::text("fFroz_MessageInfo"), [&wrong](QWidget* shown) {
        // Downloaded first, so its headers are listed.
        auto* info = static_cast<fFroz_MessageInfo*>(shown);
        info->cmdDownload()->click();
        wrong << CutOnEveryPage(shown, QStringLiteral("fFroz_MessageInfo.long"), OnTheScreen);
        info->cmdViewMessage()->click();
        shown->hide();
    });
    ui.modal(uiseam::text("fFroz_MessageView"), [&wrong](QWidget* shown) {
        wrong << CutOnEveryPage(shown, QStringLiteral("fFroz_MessageView.long"), OnTheScreen);
        shown->hide();
    });
    QPointer<QWidget> info = platform::ui::createForm(QStringLiteral("fFroz_MessageInfo"));
    ASSERT_TRUE(info);
    static_cast<fFroz_MessageInfo*>(info.data())->ViewMessage(QStringLiteral("frozen03.tmp"));
    if (info) platform::ui::unload(info);

    // Preferences' security filter, hiding the long domain.
    QPointer<fSecurity_FiltersAdd> filter = new fSecurity_FiltersAdd;
    ui.modal(uiseam::text("fSecurity_FiltersAdd"), [&wrong](QWidget* shown) {
        wrong << CutOnEveryPage(shown, QStringLiteral("fSecurity_FiltersAdd.long-domain"), OnTheScreen);
        shown->hide();
    });
    filter->optDomain()->click();
    filter->cmbDomain()->setCurrentIndex(filter->cmbDomain()->findText(domain));
    QString keyword;
    qint32 kind = 0;
    filter->GetFilter(keyword, kind);
    if (filter) platform::ui::unload(filter);

    // The import wizard is modeless, offered for the long domain.
    QPointer<QWidget> import = platform::ui::createForm(IMailboxImport::WindowName);
    ASSERT_TRUE(import);
    dynamic_cast<IMailboxImport*>(import.data())->setDomain(domain);
    import->show();
    wrong << CutOnEveryPage(import, QStringLiteral("fImport_Mailbox.long-domain"), OnTheScreen);
    platform::ui::unload(import);

    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong:\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
    platform::ui::unload(view);
}

// Each window that names one of the long objects in a box the user may not change, or in a
// line of its own, lets the whole name be read there: not only its tail, not only in its title
// bar, not cut at its edge.
TEST_F(LongNameFitTest, TheLongNamesAreReadableWhereTheyAreShown) {
    const QString domain = longest::domain(), mailbox = longest::mailbox(), list = longest::mailingList();
    QPointer<QWidget> view;
    ASSERT_NO_FATAL_FAILURE(ListTheLongAccounts(view));

    struct Window {
        QString form;
        QString shownAs;
        std::function<void(QWidget*)> open;
        QStringList names; // each read whole in the window
    };
    const auto editLink = [&](QWidget* w) {
        const QString key = modGeneral::ToListKey(longest::popUser() + u'@' + domain);
        dynamic_cast<IPop3LinkEditor*>(w)->UpdatePop3Link(key, mailbox, domain);
    };
    const Window windows[] = {
        {"fUser_InfoStd",
         "fUser_InfoStd.long",
         [&](QWidget* w) { dynamic_cast<IUserProperties*>(w)->ViewUser(mailbox, domain); },
         {mailbox, longest::address()}},
        {"fUser_InfoML",
         "fUser_InfoML.long",
         [&](QWidget* w) { dynamic_cast<IUserProperties*>(w)->ViewUser(list, domain); },
         {list}},
        {"fUser_MLUser",
         "fUser_MLUser.long",
         [&](QWidget* w) {
             QString permissions;
             dynamic_cast<IMailingListMemberEditor*>(w)->UpdateMLUser(longest::address(), list, domain, true,
                                                                      permissions);
         },
         {longest::address()}},
        {"fUser_Custom",
         "fUser_Custom.long-update",
         [&](QWidget* w) {
             auto* custom = dynamic_cast<ICustomMailbox*>(w);
             custom->setDomain(domain);
             custom->setUsername(longest::customMailbox());
             custom->EditCustom();
         },
         {longest::customMailbox()}},
        {"fCustDomain_Info",
         "fCustDomain_Info.long",
         [&](QWidget* w) { dynamic_cast<ICustomDomainEditor*>(w)->EditCustom(longest::customDomain()); },
         {longest::customDomain()}},
        // Both editions of the POP3 link editor, its server and user name locked.
        {"fUser_Pop3Lnk", "fUser_Pop3Lnk.long", editLink, {domain, longest::popUser()}},
        {"fUser_Pop3Lnk125", "fUser_Pop3Lnk125.long", editLink, {domain, longest::popUser()}},
        {"fDomain_Properties",
         "fDomain_Properties.long",
         [&](QWidget* w) { dynamic_cast<fDomain_Properties*>(w)->GetDomainProperties(domain, 0); },
         {domain}},
    };
    QStringList wrong;
    for (const Window& window : windows) {
        QPointer<QWidget> w = platform::ui::createForm(window.form);
        ASSERT_TRUE(w) << window.form.toStdString();
        bool shown = false;
        ui.modal(uiseam::text(window.form), [&](QWidget* form) {
            shown = true;
            Settle();
            twtest::saveScreenshot(form, window.shownAs + QStringLiteral(".readable"));
            for (const QString& name : window.names)
                if (ReadableIn(form, name).isEmpty())
                    wrong << window.shownAs + QStringLiteral(": ") + name + QStringLiteral(" read nowhere");
            form->hide();
        });
        window.open(w);
        if (w) platform::ui::unload(w);
        Settle();
        EXPECT_TRUE(shown) << window.shownAs.toStdString();
    }

    // The mailbox import's line telling which mailbox it adds, a new one at the long domain, read
    // while the mailbox is being added.
    const QString added = QStringLiteral("import-") + QString(57, QLatin1Char('i')) + u'@' + domain;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("long.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(added.toLatin1() + ",Long\r\n");
    file.close();
    QPointer<fImport_Mailbox> import =
        static_cast<fImport_Mailbox*>(platform::ui::createForm(IMailboxImport::WindowName));
    ASSERT_TRUE(import);
    import->show();
    import->txtFileLoc()->setText(file.fileName());
    for (int page = 1; page <= 4; ++page) {
        import->cmdNext()->click();
        ASSERT_EQ(import->CurrentPage(), page);
    }
    const QString adding = QStringLiteral("Adding mailbox ") + added + QStringLiteral("...");
    bool looked = false;
    const auto status = modStartup::MainWindow.SetStatusBarText;
    modStartup::MainWindow.SetStatusBarText = [&](const QString& text) {
        status(text);
        if (text != QLatin1String("Adding Mailbox...") || looked) return;
        looked = true;
        twtest::saveScreenshot(import, QStringLiteral("fImport_Mailbox.long-run"));
        if (ReadableIn(import, adding).isEmpty())
            wrong << QStringLiteral("fImport_Mailbox.long-run: ") + adding + QStringLiteral(" read nowhere");
        wrong << twtest::describe(QStringLiteral("fImport_Mailbox.long-run"), twtest::cutTexts(import));
    };
    ui.message(uiseam::text(QStringLiteral("Imported 1 users successfully.")));
    import->cmdNext()->click();
    modStartup::MainWindow.SetStatusBarText = status;
    EXPECT_TRUE(looked);
    if (import) platform::ui::unload(import);

    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong:\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
    platform::ui::unload(view);
}

// Sorting a list of long names by any column, either way, as the user clicks its header, leaves
// every column as wide as it was and the header filled: the columns are fitted to the rows, not
// to the order they are in.
TEST_F(LongNameFitTest, SortingTheLongNamesKeepsTheColumns) {
    // The sort mark and the shaded sorted column, as the desktop's controls show them.
    modStartup::CommonControls6 = true;
    QPointer<QWidget> view = platform::ui::createForm(ViewWindow::Mailboxes);
    ASSERT_TRUE(view);
    view->resize(1100, 600);
    view->show();
    dynamic_cast<IMailboxView*>(view.data())->setDomain(longest::domain());
    auto* list = dynamic_cast<IViewWindow*>(view.data());
    list->RefreshList(false);
    list->setListStyle(1); // details
    Settle();
    QHeaderView* header = nullptr;
    for (QHeaderView* h : view->findChildren<QHeaderView*>())
        if (h->isVisible() && h->orientation() == Qt::Horizontal) header = h;
    ASSERT_TRUE(header);
    auto columns = [header] {
        QStringList at;
        for (int i = 0; i < header->count(); ++i)
            at << QStringLiteral("%1+%2").arg(header->sectionPosition(i)).arg(header->sectionSize(i));
        return at.join(u' ');
    };
    const QString fitted = columns();
    QStringList wrong;
    for (int column = 0; column < header->count(); ++column)
        for (const char* order : {"first", "second"}) {
            const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            Settle();
            twtest::saveScreenshot(view,
                                   QStringLiteral("fUser_List.long.sorted%1-%2").arg(column).arg(order));
            if (columns() != fitted)
                wrong << QStringLiteral("column %1, %2 click: %3, fitted %4")
                             .arg(column)
                             .arg(order, columns(), fitted);
        }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    platform::ui::unload(view);
}

} // namespace
