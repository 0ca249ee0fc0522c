#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Windows created by name. Each window's own code registers its creator under the window's
// name ("fConfig_Main125"); code that must open a window it does not link against asks for it
// here. A name nobody registered opens nothing.
namespace platform::ui {

using FormCreator = std::function<QWidget*()>;

// Registers (or, with an empty creator, removes) the creator for `name`.
void registerFormCreator(const QString& name, FormCreator creator);
bool hasFormCreator(const QString& name);
// The names that have a creator, sorted.
QStringList formCreatorNames();

// A new, loaded window of that name (its objectName is the name), not yet shown; nullptr when
// no creator is registered or the creator made nothing.
QWidget* createForm(const QString& name);

// The first loaded window whose objectName is `name`, or nullptr.
QWidget* loadedForm(const QString& name);

} // namespace platform::ui
