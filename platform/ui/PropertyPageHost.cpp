/*
 * Builds the tabbed dialog around its pages and keeps the Apply button in step with their changed
 * marks. A page's changedChanged signal leads to updateApply(), which looks at the pages' marks
 * afresh. Apply and OK both write through applyChanged(); OK then hides the dialog, while Cancel
 * hides it without writing or clearing any mark.
 */
#include "PropertyPageHost.h"

#include "Twips.h"

#include "PropertyPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace platform::ui {

PropertyPageHost::PropertyPageHost(const QString& title, const QList<PropertyPage*>& pages,
                                   const QList<QWidget*>& selected, QWidget* parent)
    : Form(parent), pages_(pages), tabs_(new QTabWidget(this)),
      cmdOK_(new QPushButton(QStringLiteral("OK"), this)),
      cmdCancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      cmdApply_(new QPushButton(QStringLiteral("&Apply"), this)) {
    setObjectName(QStringLiteral("PropertyPageHost"));
    setWindowTitle(title);
    tabs_->setObjectName(QStringLiteral("tabPages"));
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply_->setObjectName(QStringLiteral("cmdApply"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdOK_, cmdCancel_, cmdApply_})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    setDefaultButton(cmdOK_);
    setCancelButton(cmdCancel_);

    for (PropertyPage* page : pages_) {
        // Pages are laid out by hand at their own size, in pixels of the reference font's
        // screen, which follow the font here; the tabs make room for the largest.
        scaleToFont(page);
        // Taken after the scaling: at 12 twips to the pixel, a page built 200 pixels wide is 250
        // by now (200 * 15 / 12).
        page->setMinimumSize(page->size());
        tabs_->addTab(page, page->caption());
        connect(page, &PropertyPage::changedChanged, this, &PropertyPageHost::updateApply);
    }
    for (PropertyPage* page : pages_)
        page->setSelectedControls(selected);
    // A page whose mark stays false while it loads emits nothing, so the button's first state has
    // to be set here.
    updateApply();

    connect(cmdApply_, &QPushButton::clicked, this, [this] { applyChanged(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        applyChanged();
        hide();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::hide);
}

bool PropertyPageHost::applyChanged() {
    bool any = false;
    for (PropertyPage* page : pages_) {
        // An unchanged page is passed over, so its values are not written over the selected
        // controls.
        if (!page->changed()) continue;
        page->apply();
        any = true;
    }
    updateApply();
    return any;
}

void PropertyPageHost::updateApply() {
    bool any = false;
    for (const PropertyPage* page : pages_)
        any = any || page->changed();
    cmdApply_->setEnabled(any);
}

} // namespace platform::ui
