#pragma once

#include "platform/ui/Form.h"

// The welcome page: the view the main window shows first and whenever no server view is in
// front. Its contents come with the page itself.
class fApp_Welcome : public platform::ui::Form {
    Q_OBJECT
public:
    explicit fApp_Welcome(QWidget* parent = nullptr);
};
