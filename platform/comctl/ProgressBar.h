#pragma once

#include <QProgressBar>

namespace platform::comctl {

// A progress bar with a minimum, a maximum and a value, drawn without a percentage text.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);
};

} // namespace platform::comctl
