/*
 * Builds the mask rows once, fills drop-down lists with them and finds or reads a prefix by the
 * row's text, so the slash and the blank that Row puts around the number must stay.
 */
#include "SubnetRows.h"

#include "console/foundation/modGeneral.h"
#include "platform/numbers/LeadingNumber.h"

#include <QComboBox>

namespace SubnetRows {

namespace {

QString Row(int prefix) {
    const QString mask = prefix == 0 ? QStringLiteral("0.0.0.0") : modGeneral::PrefixToMask(prefix);
    return QStringLiteral("/%1   (%2)").arg(prefix).arg(mask);
}

QStringList Build(bool withWholeSpace) {
    QStringList rows;
    if (withWholeSpace) rows << Row(0);
    // Prefix 24 lands at index 8, or at 9 when the row for 0 comes first.
    for (int prefix = 32; prefix >= 1; --prefix)
        rows << Row(prefix);
    return rows;
}

} // namespace

const QStringList& Rows(bool withWholeSpace) {
    // Both lists are built on the first call and live on, so the returned reference stays valid.
    static const QStringList masks = Build(false);
    static const QStringList all = Build(true);
    return withWholeSpace ? all : masks;
}

void Fill(QComboBox* list, bool withWholeSpace) {
    list->clear();
    list->addItems(Rows(withWholeSpace));
    list->setCurrentIndex(0);
}

bool SelectPrefix(QComboBox* list, int prefix) {
    // The blank ends the number: without it, prefix 1 would select "/19", which stands before
    // "/1".
    const QString start = QStringLiteral("/%1 ").arg(prefix);
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).startsWith(start)) {
            list->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

int PrefixOfRow(const QString& row) {
    // The digits after the slash; the blanks after them end the number.
    return LeadingNumber(QStringView(row).mid(1), DigitsAlone);
}

} // namespace SubnetRows
