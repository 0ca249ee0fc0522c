#pragma once

#include "IOBControl.h"
#include "OBButton.h"
#include "OBButtons.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <memory>

class QAbstractButton;
class QVBoxLayout;

// The navigation bar as the main window uses it: its groups of item buttons, the selected
// group and item, a click on a button and the mouse released over the bar. Group headers stack
// from the top with the selected group's items below its header; plain widgets draw them.
class ctxOutlookBar : public QWidget, public IOBControl {
    Q_OBJECT
public:
    explicit ctxOutlookBar(QWidget* parent = nullptr);
    ~ctxOutlookBar() override;

    // The groups, made on first use.
    std::shared_ptr<OBButtons> Groups() override;
    std::shared_ptr<OBButton> SelectedGroup() const override { return selectedGroup_.lock(); }
    void setSelectedGroup(const std::shared_ptr<OBButton>& group) override;
    std::shared_ptr<OBButton> SelectedItem() const override { return selectedItem_.lock(); }
    void setSelectedItem(const std::shared_ptr<OBButton>& item) override;
    void RefreshControl() override;
    void pCalcMetrics() override { RefreshControl(); }

    // The widget that shows a button now (tests, pictures); nullptr when it is not shown.
    QWidget* widgetOf(const OBButton* button) const;

signals:
    void ButtonClick(std::shared_ptr<OBButton> button);
    // Button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; x and y in twips.
    void MouseUp(int button, int shift, float x, float y);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void reportClicks(QAbstractButton* shown, const std::shared_ptr<OBButton>& button);

    std::shared_ptr<OBButton> root_;
    std::weak_ptr<OBButton> selectedGroup_;
    std::weak_ptr<OBButton> selectedItem_;
    QVBoxLayout* layout_;
    QList<QPair<const OBButton*, QPointer<QWidget>>> shown_;
};
