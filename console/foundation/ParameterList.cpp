/*
 * Puts input and confirmation boxes between the buttons of an ordered list and its rows of
 * parameter text. The base class signals a request, the connected method asks the user, and only
 * an accepted answer changes a row. A form guard taken before the question is tested after it,
 * ahead of any further use of the list, because the dialog may go while the box waits.
 */
#include "ParameterList.h"

#include "console/foundation/modGeneral.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

#include <utility>

using platform::comctl::ListItem;

ParameterList::ParameterList(double columnWidth, const QString& upName, const QString& downName, Texts texts,
                             QWidget* parent)
    : OrderedList(ListParts(columnWidth, upName, downName), parent), texts_(std::move(texts)) {
    connect(this, &OrderedList::newRequested, this, &ParameterList::Add);
    connect(this, &OrderedList::editRequested, this, &ParameterList::Edit);
    connect(this, &OrderedList::removeRequested, this, &ParameterList::Remove);
}

// Static because it runs to build the base class's argument, before texts_ or any other member of
// this object exists.
OrderedList::Parts ParameterList::ListParts(double columnWidth, const QString& upName,
                                            const QString& downName) {
    Parts parts;
    parts.list = QStringLiteral("lvParameters");
    parts.columns = {{QStringLiteral("Parameters"), columnWidth}};
    parts.addName = QStringLiteral("cmdParamAdd");
    parts.addCaption = QStringLiteral("&New");
    parts.editName = QStringLiteral("cmdParamEdit");
    parts.editCaption = QStringLiteral("&Edit");
    parts.removeName = QStringLiteral("cmdParamDel");
    parts.removeCaption = QStringLiteral("&Remove");
    parts.upName = upName;
    parts.downName = downName;
    parts.menu = QStringLiteral("mnuParam");
    parts.menuNewCaption = QStringLiteral("&New Parameter...");
    parts.keyPrefix = QStringLiteral("PARAM-");
    return parts;
}

bool ParameterList::IsPlainField(const QString& text) {
    return modGeneral::IsPlainText(text, true, false);
}

QString ParameterList::Ask(const QString& defaultText) const {
    QString answer = defaultText;
    // A refused answer becomes the next box's default, so the user corrects it instead of retyping
    // it. Empty is tested first, so a cancel ends the loop without a warning.
    for (;;) {
        answer = platform::ui::inputBox(texts_.prompt, texts_.title, answer).trimmed();
        if (answer.isEmpty() || IsPlainField(answer)) return answer;
        platform::ui::warning(texts_.refused);
    }
}

// The boxes wait; the guard is on the dialog, which owns this list.
void ParameterList::Add() {
    const platform::ui::FormGuard guard(window());
    const QString answer = Ask(QString());
    if (!guard || answer.isEmpty()) return;
    list()->addItem(NextKey(), answer);
}

void ParameterList::Edit() {
    const QList<ListItem*> selected = list()->selectedItems();
    // With no row or several selected there is no single text to offer, so nothing happens.
    if (selected.size() != 1) return;
    const QString key = selected.front()->key(); // the row is found again by it afterwards
    const platform::ui::FormGuard guard(window());
    const QString answer = Ask(selected.front()->text());
    if (!guard || answer.isEmpty()) return;
    // The pointers in `selected` may be stale once the box closes; if the key finds no row, the
    // answer is dropped.
    if (ListItem* item = list()->item(key)) item->setText(answer);
}

void ParameterList::Remove() {
    // Checked first, so the user is never asked to confirm removing nothing.
    if (list()->selectedItems().isEmpty()) {
        platform::ui::information(QStringLiteral("There are no parameters selected."));
        return;
    }
    const platform::ui::FormGuard guard(window());
    const auto answer =
        platform::ui::msgBox(QStringLiteral("Are you sure you want to delete the selected parameter(s)?"),
                             platform::ui::Buttons::YesNo, platform::ui::Icon::None);
    if (guard && answer == platform::ui::Answer::Yes) RemoveSelected();
}
