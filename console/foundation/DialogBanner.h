#pragma once

#include <QString>

class QWidget;

// The white strip at the top of the console's small dialogs: a bold title over one line of
// explanation.
QWidget* makeDialogBanner(const QString& title, const QString& text, QWidget* parent);
