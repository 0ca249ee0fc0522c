#include "fApp_Welcome.h"

fApp_Welcome::fApp_Welcome(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(QStringLiteral("fApp_Welcome"));
    setWindowTitle(QStringLiteral("Welcome"));
}
