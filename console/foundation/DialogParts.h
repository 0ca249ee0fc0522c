#pragma once

#include <QString>

class QBoxLayout;
class QFrame;
class QPushButton;
class QWidget;

// Pieces the small domain dialogs share: a named etched line, and a right-aligned row of a
// confirming and a cancelling button.
namespace DialogParts {

QFrame* Line(const QString& name, QWidget* parent);
QPushButton* Button(const QString& caption, const QString& name, QWidget* parent);
void AddButtonRow(QBoxLayout* layout, QPushButton* confirm, QPushButton* cancel);

} // namespace DialogParts
