#pragma once

#include "console/foundation/IUpdateView.h"
#include "platform/ui/Form.h"

namespace platform::browser {
class WebBrowser;
}

// The product update page, a view of the main window: the local page "update.htm" of the
// program's html folder with the running version written into it and a link that opens the
// update wizard. The page's links are commands, never followed.
class fUpdate_View : public platform::ui::Form, public IUpdateView {
    Q_OBJECT
public:
    explicit fUpdate_View(QWidget* parent = nullptr);

    // Opens the update wizard on a fresh window and unloads it afterwards.
    void UpdateRun() override;

    // Runs the command of an element id as a click on such an element would.
    void Execute(const QString& sElement);

    // The line written into "elem:buildinfo".
    static QString BuildInfo();

    platform::browser::WebBrowser* wbWindow() const { return wbWindow_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void documentComplete(const QString& address);
    void click(bool& followLink);

    platform::browser::WebBrowser* wbWindow_;
};
