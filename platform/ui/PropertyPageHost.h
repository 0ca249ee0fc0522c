#pragma once

#include "platform/ui/Form.h"

#include <QList>

class QPushButton;
class QTabWidget;

namespace platform::ui {

class PropertyPage;

// The dialog that shows a control's property pages at design time: one tab per page in the
// order given, and OK, Cancel and Apply. Every page is given the selected controls when the
// dialog is made; Apply (enabled once a page is changed) and OK write the changed pages only.
class PropertyPageHost : public Form {
    Q_OBJECT
public:
    // The host takes the pages over.
    PropertyPageHost(const QString& title, const QList<PropertyPage*>& pages, const QList<QWidget*>& selected,
                     QWidget* parent = nullptr);

    QList<PropertyPage*> pages() const { return pages_; }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* okButton() const { return cmdOK_; }
    QPushButton* cancelButton() const { return cmdCancel_; }
    QPushButton* applyButton() const { return cmdApply_; }

    // Applies every changed page; true when one was.
    bool applyChanged();

private:
    void updateApply();

    QList<PropertyPage*> pages_;
    QTabWidget* tabs_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QPushButton* cmdApply_;
};

} // namespace platform::ui
