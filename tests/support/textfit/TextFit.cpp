#include "TextFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QTreeView>
#include <functional>

namespace twtest {

namespace {

QString nameOf(const QWidget* w) {
    QString name = w->objectName();
    for (const QWidget* p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            name = p->objectName() + QLatin1Char('/') + w->metaObject()->className();
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

void add(QList<CutText>& out, const QWidget* w, const QString& text, int need, int room) {
    if (need > room) out.append({nameOf(w), text, need, room});
}

void checkLabel(QList<CutText>& out, const QLabel* l) {
    if (l->text().isEmpty() || l->pixmap().cacheKey() != QPixmap().cacheKey()) return;
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0) indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) room.setWidth(room.width() - indent);
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    QSize need;
    QString shown = l->text();
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        shown = doc.toPlainText();
        if (l->wordWrap()) doc.setTextWidth(room.width());
        need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    } else {
        if (l->buddy()) shown = withoutMnemonic(shown);
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        // A word longer than the line stays one line in a wrapping label; a zero-width space
        // is a place to break, as between words.
        need = l->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), flags, shown).size();
        if (l->wordWrap())
            for (const QString& word : shown.split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]+"))))
                need.setWidth(std::max(need.width(), l->fontMetrics().horizontalAdvance(word)));
    }
    add(out, l, shown, need.width(), room.width());
    add(out, l, shown + QStringLiteral(" (height)"), need.height(), room.height());
}

int iconRoom(const QAbstractButton* b) {
    return b->icon().isNull() ? 0 : b->iconSize().width() + 4;
}

void checkButton(QList<CutText>& out, const QAbstractButton* b) {
    if (b->text().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(b)) contents = QStyle::SE_RadioButtonContents;
    const QString shown = withoutMnemonic(b->text());
    const int room = b->style()->subElementRect(contents, &opt, b).width();
    add(out, b, shown, b->fontMetrics().horizontalAdvance(shown) + iconRoom(b), room);
}

void checkGroupBox(QList<CutText>& out, const QGroupBox* g) {
    if (g->title().isEmpty()) return;
    const QString shown = withoutMnemonic(g->title());
    const int indicator = g->isCheckable() ? g->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6 : 0;
    // The title sits on the frame, a little in from each side.
    add(out, g, shown, g->fontMetrics().horizontalAdvance(shown) + indicator + 16, g->width());
}

void checkTabBar(QList<CutText>& out, const QTabBar* bar) {
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;
        const QString shown = withoutMnemonic(bar->tabText(i));
        const QRect r = bar->tabRect(i);
        if (!bar->rect().contains(r)) {
            add(out, bar, shown + QStringLiteral(" (out of view)"), r.right() + 1, bar->width());
            continue;
        }
        QStyleOptionTab opt;
        opt.initFrom(bar);
        opt.rect = r;
        opt.text = bar->tabText(i);
        opt.shape = bar->shape();
        opt.icon = bar->tabIcon(i);
        opt.iconSize = bar->iconSize();
        opt.documentMode = bar->documentMode();
        const int room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, bar).width();
        add(out, bar, shown, bar->fontMetrics().horizontalAdvance(shown), room);
    }
}

// A list whose columns run past its edge is read by scrolling sideways, so a section is judged
// by its own width; but a list whose last column alone runs past its edge, shown in part, was laid
// out narrower than its columns: that header has only the room the list shows of it.
void checkHeader(QList<CutText>& out, const QHeaderView* h) {
    if (!h->model() || h->orientation() != Qt::Horizontal) return;
    int last = -1;
    for (int visual = 0; visual < h->count(); ++visual) {
        const int i = h->logicalIndex(visual);
        if (!h->isSectionHidden(i) && h->sectionSize(i) > 0) last = i;
    }
    const QRect shown = h->viewport()->rect();
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) <= 0) continue;
        const QString text = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.section = i;
        opt.text = text;
        opt.rect = QRect(0, 0, h->sectionSize(i), h->height());
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
            opt.sortIndicator = h->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                              : QStyleOptionHeader::SortUp;
        QRect label = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
        if (i == last) {
            const QRect placed = label.translated(h->sectionViewportPosition(i), 0);
            if (placed.intersects(shown) && !shown.contains(placed)) label = placed.intersected(shown);
        }
        add(out, h, text, h->fontMetrics().horizontalAdvance(text), label.width());
    }
}

// A list keeps its other columns in view rather than widen a column for a long cell without
// end: such a cell may show shortened when its tip is its whole text and its column has all
// the room the view gives it (the columns fill the view exactly, or it alone is as wide).
// An icon view's cell keeps within the list in the same way: a name longer than a cell may be
// shows shortened, its whole text as its tip.
bool shortenedAsTheListKeepsItsColumns(const QAbstractItemView* v, const QModelIndex& idx,
                                       const QString& text) {
    if (idx.data(Qt::ToolTipRole).toString() != text) return false;
    const int visible = v->viewport()->width();
    if (const auto* tree = qobject_cast<const QTreeView*>(v))
        return tree->header()->length() == visible || tree->header()->sectionSize(idx.column()) >= visible;
    return qobject_cast<const QListView*>(v) && v->visualRect(idx).width() <= visible;
}

// Lays the cell's text out as the item views draw it: inside the text rectangle less a margin
// each side, word-wrapped when the view wraps, each line shortened that does not fit.
void checkCells(QList<CutText>& out, const QAbstractItemView* v) {
    const QAbstractItemModel* m = v->model();
    if (!m) return;
    const auto* list = qobject_cast<const QListView*>(v);
    const auto* tree = qobject_cast<const QTreeView*>(v);
    const bool wrap = (list && list->wordWrap()) || (tree && tree->wordWrap());
    // Rows in view order; a tree's open branches too.
    QList<QModelIndex> rows;
    std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
        for (int row = 0; row < m->rowCount(parent); ++row) {
            const QModelIndex first = m->index(row, 0, parent);
            rows << first;
            if (tree && tree->isExpanded(first)) collect(first);
        }
    };
    collect(QModelIndex());
    // An icon view's names are in cells of their own: one drawn over another shows neither whole.
    if (list) {
        QList<QPair<int, QRect>> shown;
        for (const QModelIndex& first : rows) {
            const QRect rect = v->visualRect(first);
            if (rect.isEmpty() || !rect.intersects(v->viewport()->rect())) continue;
            for (const auto& [other, at] : shown)
                if (at.intersects(rect))
                    out.append({nameOf(v),
                                first.data(Qt::DisplayRole).toString() +
                                    QStringLiteral(" (row %1 drawn over row %2)").arg(first.row()).arg(other),
                                rect.intersected(at).height(), 0});
            shown.append({first.row(), rect});
        }
    }
    for (const QModelIndex& first : rows)
        for (int col = 0; col < m->columnCount(first.parent()); ++col) {
            if (tree && tree->isColumnHidden(col)) continue;
            const int row = first.row();
            const QModelIndex idx = first.siblingAtColumn(col);
            const QRect rect = v->visualRect(idx);
            if (rect.isEmpty() || !rect.intersects(v->viewport()->rect())) continue;
            const QString text = idx.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            QStyleOptionViewItem opt;
            opt.initFrom(v);
            opt.rect = rect;
            opt.font = v->font();
            const QVariant font = idx.data(Qt::FontRole);
            if (font.isValid()) opt.font = qvariant_cast<QFont>(font);
            opt.fontMetrics = QFontMetrics(opt.font);
            opt.text = text;
            opt.features |= QStyleOptionViewItem::HasDisplay;
            if (wrap) opt.features |= QStyleOptionViewItem::WrapText;
            const QVariant icon = idx.data(Qt::DecorationRole);
            if (icon.isValid() && !icon.isNull()) {
                opt.features |= QStyleOptionViewItem::HasDecoration;
                opt.icon = icon.canConvert<QIcon>() ? qvariant_cast<QIcon>(icon)
                                                    : QIcon(qvariant_cast<QPixmap>(icon));
            }
            if (idx.data(Qt::CheckStateRole).isValid())
                opt.features |= QStyleOptionViewItem::HasCheckIndicator;
            const int size = v->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, v);
            opt.decorationSize = v->iconSize().isValid() ? v->iconSize() : QSize(size, size);
            const bool icons = list && list->viewMode() == QListView::IconMode;
            opt.decorationPosition = icons ? QStyleOptionViewItem::Top : QStyleOptionViewItem::Left;
            opt.decorationAlignment = Qt::AlignCenter;
            opt.displayAlignment = icons ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter;
            const QVariant align = idx.data(Qt::TextAlignmentRole);
            if (align.isValid()) opt.displayAlignment = Qt::Alignment(align.toInt());
            const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
            const QRect textRect = v->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, v);
            const int room = textRect.width() - 2 * margin;
            QTextOption option;
            option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
            QTextLayout layout(text, opt.font);
            layout.setTextOption(option);
            layout.beginLayout();
            int height = 0, widest = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(room);
                height += opt.fontMetrics.height();
                widest = std::max(widest, int(std::ceil(line.naturalTextWidth())));
            }
            layout.endLayout();
            const QString where = QStringLiteral(" (row %1, column %2)").arg(row).arg(col);
            // An icon view's cell wider than the list can never be seen whole.
            if (list)
                add(out, v, text + where + QStringLiteral(" (cell)"), rect.width(), v->viewport()->width());
            const bool shortened = widest > room || (wrap && height > textRect.height());
            if (shortened && shortenedAsTheListKeepsItsColumns(v, idx, text)) continue;
            add(out, v, text + where, widest, room);
            if (wrap) add(out, v, text + where + QStringLiteral(" (height)"), height, textRect.height());
        }
}

void checkCombo(QList<CutText>& out, const QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.currentText = c->currentText();
    opt.iconSize = c->iconSize();
    const int room =
        c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width() - 2;
    // A box kept narrower than a long name (as wide as it may be) may shorten it when the entry's
    // tip is its whole text.
    const bool widest = c->width() >= c->maximumWidth();
    for (int i = 0; i < c->count(); ++i) {
        const QString text = c->itemText(i);
        if (widest && c->itemData(i, Qt::ToolTipRole).toString() == text) continue;
        const int icon = c->itemIcon(i).isNull() ? 0 : c->iconSize().width() + 4;
        add(out, c, text, c->fontMetrics().horizontalAdvance(text) + icon, room);
    }
}

// A box the user may not change (disabled or read-only) holding a text longer than the box
// shows the text's start, not its tail, and has the whole text as its tip (tipsCut looks at how
// the tip shows); a box the user types in is read by moving its caret through it, and a password
// box shows no text. A combo box's own box is the combo box's.
void checkLineEdit(QList<CutText>& out, const QLineEdit* e) {
    const QString text = e->text();
    if (text.isEmpty() || e->echoMode() != QLineEdit::Normal) return;
    if (qobject_cast<const QComboBox*>(e->parentWidget())) return;
    if (e->isEnabled() && !e->isReadOnly()) return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect contents =
        e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    const int room = contents.width() - 4; // the box's margin of 2 pixels each side of the text
    const int need = e->fontMetrics().horizontalAdvance(text) + 1;
    if (need <= room) return;
    if (e->cursorPosition() != 0)
        out.append({nameOf(e), text + QStringLiteral(" (shows its tail)"), need, room});
    if (e->toolTip() != text) out.append({nameOf(e), text + QStringLiteral(" (not its tip)"), need, room});
}

// The text of a tip as read: rich text as plain, without the places a long word may break at.
QString tipText(const QString& tip) {
    QString plain = tip;
    if (Qt::mightBeRichText(tip)) {
        QTextDocument doc;
        doc.setHtml(tip);
        plain = doc.toPlainText();
    }
    return plain.remove(QChar(0x200B));
}

QWidget* shownTip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QTipLabel")) return w;
    return nullptr;
}

// Asks `target` for its tip at `at` as the mouse would, and looks at the tip it shows.
void checkTip(QList<CutText>& out, const QWidget* owner, QWidget* target, const QPoint& at,
              const QString& tip) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &help);
    const QString whole = tipText(tip);
    auto* shown = qobject_cast<QLabel*>(shownTip());
    if (!shown || tipText(shown->text()) != whole) {
        out.append({nameOf(owner), whole + QStringLiteral(" (tip not shown whole)"), 1, 0});
    } else {
        const QRect screen = shown->screen()->geometry();
        add(out, owner, whole + QStringLiteral(" (tip)"), shown->width(), screen.width());
        add(out, owner, whole + QStringLiteral(" (tip height)"), shown->height(), screen.height());
        if (!screen.contains(shown->geometry()))
            out.append({nameOf(owner), whole + QStringLiteral(" (tip off the screen)"), 1, 0});
    }
    QToolTip::hideText();
}

void checkCellTips(QList<CutText>& out, QAbstractItemView* v) {
    const QAbstractItemModel* m = v->model();
    if (!m) return;
    for (int row = 0; row < m->rowCount(); ++row)
        for (int col = 0; col < m->columnCount(); ++col) {
            const QModelIndex idx = m->index(row, col);
            const QString tip = idx.data(Qt::ToolTipRole).toString();
            const QRect rect = v->visualRect(idx);
            if (tip.isEmpty() || rect.isEmpty() || !rect.intersects(v->viewport()->rect())) continue;
            // A cell's own text as its tip is for when the cell shows it shortened.
            if (tip == idx.data(Qt::DisplayRole).toString()) {
                QStyleOptionViewItem opt;
                opt.initFrom(v);
                opt.widget = v;
                opt.rect = rect;
                if (v->itemDelegateForIndex(idx)->sizeHint(opt, idx).width() <= rect.width()) continue;
            }
            checkTip(out, v, v->viewport(), rect.intersected(v->viewport()->rect()).center(), tip);
        }
}

// The entries of a combo box with a tip of their own, in the box's open list, which must be on
// the screen too.
void checkEntryTips(QList<CutText>& out, QComboBox* c) {
    bool any = false;
    for (int i = 0; i < c->count() && !any; ++i)
        any = !c->itemData(i, Qt::ToolTipRole).toString().isEmpty();
    if (!any) return;
    c->showPopup();
    QWidget* popup = c->view()->window();
    const QRect screen = c->screen()->availableGeometry();
    if (!screen.contains(popup->geometry()))
        add(out, c, QStringLiteral("(open list off the screen)"), popup->width(), screen.width());
    checkCellTips(out, c->view());
    c->hidePopup();
}

void checkTips(QList<CutText>& out, QWidget* window) {
    // Showing a tip or an open list may make and take down widgets of their own.
    QList<QPointer<QWidget>> all;
    all << window;
    for (QWidget* w : window->findChildren<QWidget*>())
        all << w;
    for (QWidget* w : all) {
        if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
        if (!w->toolTip().isEmpty()) checkTip(out, w, w, w->rect().center(), w->toolTip());
        if (auto* c = qobject_cast<QComboBox*>(w))
            checkEntryTips(out, c);
        else if (auto* v = qobject_cast<QAbstractItemView*>(w))
            checkCellTips(out, v);
    }
}

} // namespace

QString withoutMnemonic(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

QList<CutText> cutTexts(QWidget* window) {
    QList<CutText> out;
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
        if (const auto* l = qobject_cast<QLabel*>(w))
            checkLabel(out, l);
        else if (qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) ||
                 qobject_cast<QRadioButton*>(w))
            checkButton(out, static_cast<QAbstractButton*>(w));
        else if (const auto* g = qobject_cast<QGroupBox*>(w))
            checkGroupBox(out, g);
        else if (const auto* t = qobject_cast<QTabBar*>(w))
            checkTabBar(out, t);
        else if (const auto* h = qobject_cast<QHeaderView*>(w))
            checkHeader(out, h);
        else if (const auto* c = qobject_cast<QComboBox*>(w))
            checkCombo(out, c);
        else if (const auto* v = qobject_cast<QAbstractItemView*>(w))
            checkCells(out, v);
        else if (const auto* e = qobject_cast<QLineEdit*>(w))
            checkLineEdit(out, e);
    }
    return out;
}

QList<CutText> tipsCut(QWidget* window) {
    QList<CutText> out;
    checkTips(out, window);
    return out;
}

namespace {

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

QStringList offScreen(QWidget* window) {
    QStringList wrong;
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (!area.contains(frame))
        wrong << QStringLiteral("frame %1 not within the screen's %2").arg(rectText(frame), rectText(area));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        const QRect inWindow(w->mapTo(window, QPoint()), w->size());
        const QRect onScreen(w->mapToGlobal(QPoint()), w->size());
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            if (!window->rect().contains(inWindow) || !area.contains(onScreen))
                wrong << QStringLiteral("button \"%1\" at %2 not on the screen")
                             .arg(withoutMnemonic(b->text()), rectText(onScreen));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            QRect inView = onScreen;
            QWidget* viewport = l->parentWidget();
            auto* scroll = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
            if (scroll && scroll->widget() == l) {
                inView &= QRect(viewport->mapToGlobal(QPoint()), viewport->size());
                const QSize reach(viewport->width() + scroll->horizontalScrollBar()->maximum(),
                                  viewport->height() + scroll->verticalScrollBar()->maximum());
                if (l->width() > reach.width() || l->height() > reach.height())
                    wrong << QStringLiteral("label %1 of %2x%3 scrolls only over %4x%5")
                                 .arg(l->objectName())
                                 .arg(l->width())
                                 .arg(l->height())
                                 .arg(reach.width())
                                 .arg(reach.height());
            }
            if (!inView.isEmpty() && !area.contains(inView))
                wrong << QStringLiteral("label %1 at %2 not on the screen")
                             .arg(l->objectName(), rectText(inView));
        }
    }
    return wrong;
}

QStringList describe(const QString& window, const QList<CutText>& cut) {
    QStringList lines;
    for (const CutText& c : cut)
        lines << QStringLiteral("%1: %2 \"%3\" needs %4, has %5")
                     .arg(window, c.widget, c.text)
                     .arg(c.need)
                     .arg(c.room);
    return lines;
}

} // namespace twtest
