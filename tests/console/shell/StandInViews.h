/*
 * Lets the main window open views and ask for a domain without the real forms. registerAll gives
 * the form factory a creator for each window; the creators note what was opened in `created` and
 * `chooserShown`, and a test fetches the loaded view to read the refreshes, style and domain it
 * was given. The creators keep a pointer to the StandInViews object, so unregisterAll has to run
 * before that object goes.
 */
#pragma once

// Stand-ins for the server views and the domain chooser, which the main window reaches only
// through the form factory by window name, IViewWindow, IMailboxView, IMailboxSearch and
// IDomainChooser.
#include "console/foundation/IDomainChooser.h"
#include "console/foundation/IMailboxSearch.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/IViewWindow.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormFactory.h"

#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <functional>

class StandInView : public platform::ui::Form,
                    public IViewWindow,
                    public IMailboxView,
                    public IMailboxSearch {
public:
    StandInView(const QString& name, const QString& listName) {
        setObjectName(name);
        list = new platform::comctl::ListView(this);
        list->setObjectName(listName);
        // Stays null for the other windows, which is why the search methods test it first.
        if (name == ViewWindow::MailboxSearch) search = new QLineEdit(QStringLiteral("*@*"), this);
    }
    int ListStyle() const override { return style; }
    void setListStyle(int s) override { style = s; }
    // The flag is recorded before the hook runs, so the hook already finds the current refresh in
    // the list.
    void RefreshList(bool full) override {
        refreshes << full;
        if (onRefresh) onRefresh();
    }
    // Runs inside every stand-in's RefreshList, where a real view talks to the server.
    static inline std::function<void()> onRefresh;
    QString Domain() const override { return domain; }
    void setDomain(const QString& d) override { domain = d; }
    bool ShowExtra(const QString&, bool) override { return true; }
    using IViewWindow::ShowExtra;
    platform::comctl::ListView* List() const override { return list; }
    // The search view's members; only its stand-in has a box.
    void setSearchText(const QString&) override {}
    void ResetList() override {}
    void setSearchBoxText(const QString& text) override {
        if (search) search->setText(text);
    }
    void FocusSearchBox() override {
        if (!search) return;
        search->selectAll();
        search->setFocus();
    }

    platform::comctl::ListView* list;
    QLineEdit* search = nullptr;
    int style = 1;
    // One entry for each RefreshList call, in order, holding its `full` flag.
    QList<bool> refreshes;
    QString domain;
};

class StandInChooser : public platform::ui::Form, public IDomainChooser {
public:
    StandInChooser() { setObjectName(IDomainChooser::WindowName); }
    // Defined at the end of the header because it needs the complete StandInViews.
    bool ChooseDomain(QString& sDomain) override;
};

// Registers the stand-ins; `choose` answers the domain chooser (nullopt: cancelled).
struct StandInViews {
    struct Entry {
        const char* window;
        const char* list;
    };
    static constexpr Entry kViews[] = {{"fDomain_List", "lvDomains"}, {"fCustDomain_List", "lvCDomains"},
                                       {"fUser_List", "lvUsers"},     {"fUser_Search", "lvUsers"},
                                       {"fFroz_List", "lvMessages"},  {"fPop3Conn_List", "lvConnectors"},
                                       {"fUpdate_View", "lvNothing"}};

    void registerAll() {
        for (const Entry& e : kViews) {
            const QString name = QString::fromLatin1(e.window);
            const QString list = QString::fromLatin1(e.list);
            // The name and list are captured by value, since the creator runs long after this
            // loop's locals are gone.
            platform::ui::registerFormCreator(name, [this, name, list] {
                created << name;
                return new StandInView(name, list);
            });
        }
        platform::ui::registerFormCreator(IDomainChooser::WindowName, [this] {
            ++chooserShown;
            auto* chooser = new StandInChooser;
            // The answer is copied when the chooser is created; changing `answer` later affects
            // the next chooser only.
            chooserAnswer() = answer;
            return chooser;
        });
    }
    // Replaces each creator with an empty one, which drops the captured pointer.
    void unregisterAll() {
        for (const Entry& e : kViews)
            platform::ui::registerFormCreator(QString::fromLatin1(e.window), {});
        platform::ui::registerFormCreator(IDomainChooser::WindowName, {});
    }
    static StandInView* loaded(const char* name) {
        return dynamic_cast<StandInView*>(platform::ui::loadedForm(QString::fromLatin1(name)));
    }
    // What the chooser answers; empty: cancelled.
    static QString& chooserAnswer() {
        static QString a;
        return a;
    }

    QString answer;
    QStringList created;
    int chooserShown = 0;
};

inline bool StandInChooser::ChooseDomain(QString& sDomain) {
    // On cancel sDomain keeps the caller's value.
    if (StandInViews::chooserAnswer().isEmpty()) return false;
    sDomain = StandInViews::chooserAnswer();
    return true;
}
