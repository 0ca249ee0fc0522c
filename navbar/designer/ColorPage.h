#pragma once

#include "platform/ui/PropertyPage.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;
class ctxOutlookBar;

// The "Color" page: the bar's MaskColor, chosen with the colour picker, in place of the design
// environment's standard colour page.
class ColorPage : public platform::ui::PropertyPage {
    Q_OBJECT
public:
    explicit ColorPage(QWidget* parent = nullptr);

    QPushButton* cmdEdit() const { return cmdEdit_; }
    qint32 color() const { return color_; }

protected:
    void selectionChanged() override;
    void applyChanges() override;

private:
    void cmdEdit_Click();
    void showColor();

    QListWidget* lstProperties_;
    QLabel* picSwatch_;
    QPushButton* cmdEdit_;

    QPointer<ctxOutlookBar> bar_;
    qint32 color_ = 0;
};
