/*
 * Starts a progress bar without text at 0 of 100.
 */
#include "ProgressBar.h"

namespace platform::comctl {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setRange(0, 100);
    setValue(0);
}

} // namespace platform::comctl
