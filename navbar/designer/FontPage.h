/*
 * Declares a property page that holds its own font object between loading it from a bar and
 * applying it.
 */
#pragma once

#include "platform/ui/OleFont.h"
#include "platform/ui/PropertyPage.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class ctxOutlookBar;

// The "Font" page: the bar's Font and UseSystemFont, in place of the design environment's
// standard font page.
class FontPage : public platform::ui::PropertyPage {
    Q_OBJECT
public:
    explicit FontPage(QWidget* parent = nullptr);

    QLineEdit* txtFont() const { return txtFont_; }
    QPushButton* cmdFont() const { return cmdFont_; }
    QCheckBox* chkUseSystemFont() const { return chkUseSystemFont_; }
    const platform::ui::OleFontPtr& font() const { return font_; }

protected:
    void selectionChanged() override;
    void applyChanges() override;

private:
    void cmdFont_Click();
    void showFont();

    QLineEdit* txtFont_;
    QPushButton* cmdFont_;
    QCheckBox* chkUseSystemFont_;

    // Null when the first selected control is not a bar, and cleared by QPointer when the bar is
    // destroyed.
    QPointer<ctxOutlookBar> bar_;
    platform::ui::OleFontPtr font_;
    // True while selectionChanged sets the check box.
    bool filling_ = false;
};
