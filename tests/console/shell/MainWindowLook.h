#pragma once

// What the administrator sees of the main window, one line per thing, so that two states compare
// whole: every menu entry (shown, enabled, marked, ticked), the menu bar's titles, every toolbar
// button (shown, enabled), each view shown in the child area (in front, filling it), the welcome
// page's page, the navigation bar's groups and selection and whether its picture shows what it
// holds, and the status bar's panels.
#include "console/shell/fApp_Parent.h"
#include "console/shell/fApp_Welcome.h"
#include "navbar/OBButton.h"
#include "navbar/OBButtons.h"
#include "navbar/ctxOutlookBar.h"
#include "platform/comctl/MenuStrip.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/Toolbar.h"
#include "platform/ui/MdiHost.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QStringList>
#include <string>

namespace twtest {

// Whether the bar's picture shows what the bar holds: the picture now against one drawn afresh.
inline bool DrawnAsItHolds(ctxOutlookBar& bar) {
    const QImage shown = bar.grab().toImage();
    bar.RefreshControl();
    return shown == bar.grab().toImage();
}

inline QStringList MainWindowLook(fApp_Parent& w) {
    QStringList look;
    const auto yes = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
    look << QStringLiteral("current view ") + w.CurrentWindow();

    // The entries of an Actions menu that is not on the menu bar are out of sight: they keep
    // what the view last set in them.
    const platform::comctl::MenuStrip* strip = w.tbMenu();
    const auto offered = [strip](const QString& key) {
        for (int i = 0; i < strip->titleCount(); ++i) {
            const platform::comctl::MenuTitle* title = strip->title(i);
            if (key.startsWith(title->key() + QLatin1Char('_'))) return title->isVisible();
        }
        return true;
    };
    const platform::comctl::PopupMenu* menu = w.MenuBar();
    for (int i = 0; i < menu->count(); ++i) {
        const platform::comctl::MenuItem* item = menu->item(i);
        if (!offered(item->key())) continue;
        look << QStringLiteral("menu %1: shown %2, enabled %3, marked %4, ticked %5")
                    .arg(item->key(), yes(item->isVisible()), yes(item->isEnabled()), yes(item->isMarked()),
                         yes(item->isTicked()));
    }
    for (int i = 0; i < strip->titleCount(); ++i)
        look << QStringLiteral("menu bar title %1: shown %2")
                    .arg(strip->title(i)->key(), yes(strip->title(i)->isVisible()));
    const platform::comctl::Toolbar* toolbar = w.toolbar();
    for (int i = 0; i < toolbar->buttonCount(); ++i) {
        const platform::comctl::ToolbarButton* button = toolbar->button(i);
        look << QStringLiteral("button %1: shown %2, enabled %3")
                    .arg(button->key(), yes(button->isVisible()), yes(button->isEnabled()));
    }

    const platform::ui::MdiHost* area = w.mdiArea();
    for (QMdiSubWindow* frame : area->subWindowList()) {
        if (!frame->isVisible()) continue;
        const QWidget* view = frame->widget();
        const QString name = view ? view->objectName() : QStringLiteral("(empty frame)");
        look << QStringLiteral("view %1: shown %2, in front %3, maximised %4, fills the area %5")
                    .arg(name, yes(view && view->isVisible()), yes(area->currentSubWindow() == frame),
                         yes(frame->isMaximized()), yes(frame->geometry() == area->viewport()->rect()));
        if (const auto* welcome = qobject_cast<const fApp_Welcome*>(view))
            look << QStringLiteral("welcome page ") + welcome->Reference();
    }

    ctxOutlookBar* bar = w.OfficeBar();
    for (const auto& group : bar->Groups()->NewEnum())
        look << QStringLiteral("navigation group ") + group->Key();
    look << QStringLiteral("navigation group open ") +
                (bar->SelectedGroup() ? bar->SelectedGroup()->Key() : QString());
    look << QStringLiteral("navigation item lit ") +
                (bar->SelectedItem() ? bar->SelectedItem()->Key() : QString());
    look << QStringLiteral("navigation bar drawn as it holds ") + yes(DrawnAsItHolds(*bar));

    const platform::comctl::StatusBar* status = w.statusBar();
    for (int i = 0; i < status->panelCount(); ++i) {
        const platform::comctl::StatusPanel* panel = status->panel(i);
        look << QStringLiteral("status panel %1: \"%2\", icon %3, tip \"%4\"")
                    .arg(panel->key(), panel->text(), QString::number(panel->icon()), panel->toolTip());
    }
    return look;
}

// The lines one look has and the other has not, for a failure that says what differs.
inline std::string LookDifference(const QStringList& now, const QStringList& expected) {
    QStringList out;
    for (const QString& line : now)
        if (!expected.contains(line)) out << QStringLiteral("now:      ") + line;
    for (const QString& line : expected)
        if (!now.contains(line)) out << QStringLiteral("expected: ") + line;
    return out.join(QLatin1Char('\n')).toStdString();
}

} // namespace twtest
