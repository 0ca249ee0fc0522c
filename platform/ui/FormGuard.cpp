/*
 * Records the loaded state once, at construction, because an unloaded form can outlive its
 * registry entry.
 */
#include "FormGuard.h"

#include "Forms.h"

namespace platform::ui {

FormGuard::FormGuard(QWidget* widget) : widget_(widget), wasLoaded_(isFormLoaded(widget)) {}

bool FormGuard::alive() const {
    return widget_ && (!wasLoaded_ || isFormLoaded(widget_));
}

} // namespace platform::ui
