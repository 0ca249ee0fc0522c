#pragma once

#include <QString>

class QWidget;

// The white strip at the top of the console's small dialogs: a bold title over one line of
// explanation, and on the right the 48-pixel icon of `iconKey` (pbIcon) when one is named.
QWidget* makeDialogBanner(const QString& title, const QString& text, QWidget* parent,
                          const QString& iconKey = QString());
