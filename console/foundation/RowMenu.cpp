/*
 * Builds the popup menu of a list view and shows it with the entries that fit the rows. Both
 * constructors put the entries under one root and key each as prefix plus name; these keys are how
 * ShowRowEntries later finds the ones to hide and how Chosen recognises what was picked. The two
 * popup methods settle visibility first and then open the menu, so it reflects the selection of
 * that moment.
 */
#include "RowMenu.h"

#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Twips.h"

#include <cmath>

RowMenu::RowMenu(platform::comctl::ListView* list, QWidget* owner, const QString& prefix,
                 const QString& newCaption, const QString& newIcon, const QString& refreshCaption,
                 const QList<Extra>& extras)
    : list_(list), menu_(new platform::comctl::PopupMenu(owner)), prefix_(prefix) {
    menu_->setThemed(modStartup::ThemesActive);
    menu_->setImageList(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    QString rootCaption = prefix;
    // The prefix must not be empty, as its first letter is changed in place: "mnuActions" gives
    // the caption "_MnuActions".
    rootCaption[0] = rootCaption[0].toUpper();
    const int root = menu_->add(QLatin1Char('_') + rootCaption, -1, -1, prefix);
    auto entry = [&](const QString& caption, const QString& icon, const QString& key) {
        menu_->add(caption, root, icon.isEmpty() ? -1 : modGeneral::IconIndex(icon), prefix + key);
    };
    // The names "New", "Delete" and "Properties" must equal the defaults of newName_, removeName_
    // and editName_, since this constructor leaves those members alone and the lookups go through
    // them.
    entry(newCaption, newIcon, QStringLiteral("New"));
    entry(QStringLiteral("-"), QString(), QStringLiteral("Sep1"));
    for (const Extra& extra : extras)
        entry(extra.caption, extra.icon, extra.name);
    entry(QStringLiteral("&Delete"), QStringLiteral("DELETE"), QStringLiteral("Delete"));
    if (!refreshCaption.isEmpty())
        entry(refreshCaption, QStringLiteral("REFRESH"), QStringLiteral("Refresh"));
    // With nothing else between them, the first separator belongs to Delete.
    separatorWithDelete_ = refreshCaption.isEmpty() && extras.isEmpty();
    entry(QStringLiteral("-"), QString(), QStringLiteral("Sep2"));
    entry(QStringLiteral("&Properties"), QStringLiteral("PROPERTIES"), QStringLiteral("Properties"));
}

RowMenu::RowMenu(platform::comctl::ListView* list, QWidget* owner, const QString& prefix, const Named& named)
    : list_(list), menu_(new platform::comctl::PopupMenu(owner)), prefix_(prefix), newName_(named.newName),
      removeName_(named.removeName), editName_(named.editName), separatorWithDelete_(true) {
    menu_->setThemed(modStartup::ThemesActive);
    menu_->setImageList(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    const int root = menu_->add(named.root, -1, -1, prefix);
    auto entry = [&](const QString& caption, const QString& icon, const QString& key) {
        menu_->add(caption, root, icon.isEmpty() ? -1 : modGeneral::IconIndex(icon), prefix + key);
    };
    entry(named.newCaption, named.newIcon, newName_);
    entry(QStringLiteral("-"), QString(), QStringLiteral("Sep1"));
    entry(QStringLiteral("&Delete"), QStringLiteral("DELETE"), removeName_);
    // From here on "Sep2" and Properties do not exist in the menu; ShowRowEntries makes the same
    // test so as not to look them up.
    if (editName_.isEmpty()) return;
    entry(QStringLiteral("-"), QString(), QStringLiteral("Sep2"));
    entry(QStringLiteral("&Properties"), QStringLiteral("PROPERTIES"), editName_);
}

void RowMenu::ShowRowEntries(bool remove, bool properties) {
    menu_->item(prefix_ + removeName_)->setVisible(remove);
    // When a refresh or extra entry follows the first separator, it still divides that entry from
    // New and stays visible without Delete.
    if (separatorWithDelete_) menu_->item(prefix_ + QStringLiteral("Sep1"))->setVisible(remove);
    if (editName_.isEmpty()) return;
    menu_->item(prefix_ + QStringLiteral("Sep2"))->setVisible(properties);
    menu_->item(prefix_ + editName_)->setVisible(properties);
}

void RowMenu::PopupAtSelectedRow(bool propertiesForOneOnly) {
    platform::comctl::ListItem* item = list_->selectedItem();
    if (!item) return;
    // Scrolling into view must come before the position is read, or the menu would open where the
    // row used to be.
    item->ensureVisible();
    qint32 left = 0, top = 0;
    modGeneral::GetWindowPosition(list_, left, top);
    const double tpp = platform::ui::twipsPerPixelX();
    // Row positions are in twips, the window position in pixels. With 15 twips to the pixel, a
    // window at 200 and a row at 1500 give 200 + 100 + 8 = 308.
    const QPoint at(int(std::lround(left + item->left() / tpp + 8)),
                    int(std::lround(top + item->top() / tpp + 8)));
    ShowRowEntries(true, !propertiesForOneOnly || !modListView::HasMultipleSelected(*list_));
    menu_->popup(prefix_ + newName_, at);
}

void RowMenu::PopupAtCursor(QPoint pos) {
    qint32 x = 0, y = 0;
    modGeneral::GetCursorPosition(x, y);
    // The clicked point serves only to find the row; the menu itself opens at the cursor position
    // read above.
    const bool onRow = list_->hitTest(pos) != nullptr;
    ShowRowEntries(onRow, onRow && !modListView::HasMultipleSelected(*list_));
    menu_->popup(prefix_ + newName_, QPoint(x, y));
}

QString RowMenu::Chosen(int index) const {
    const QString key = menu_->keyOf(index);
    // "mnuActionsDelete" gives "Delete"; a key that does not begin with the prefix gives an empty
    // text.
    return key.startsWith(prefix_, Qt::CaseInsensitive) ? key.mid(prefix_.size()) : QString();
}
