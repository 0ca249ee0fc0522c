/*
 * Makes rows of buttons for dialogs and wizards. Each function creates the buttons as children of
 * the form, hands them back through the reference parameters, tells the form which ones Enter and
 * Escape press, and appends the row to the end of `layout`, so it is called once the content above
 * is in place. No click is connected here; that is left to the caller.
 */
#include "DialogButtons.h"

#include "platform/ui/Form.h"

#include <QBoxLayout>
#include <QPushButton>

void addOkCancelButtons(platform::ui::Form* form, QBoxLayout* layout, const QString& okCaption,
                        const QString& cancelCaption, QPushButton*& cmdOk, QPushButton*& cmdCancel) {
    auto* row = new QHBoxLayout;
    cmdOk = new QPushButton(okCaption, form);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(cancelCaption, form);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addStretch();
    row->addWidget(cmdOk);
    row->addWidget(cmdCancel);
    layout->addLayout(row);
    form->setDefaultButton(cmdOk);
    form->setCancelButton(cmdCancel);
}

void addWizardButtons(platform::ui::Form* form, QBoxLayout* layout, QPushButton*& cmdBack,
                      QPushButton*& cmdNext, QPushButton*& cmdCancel) {
    // Qt's Tab order follows creation, so the three are made in the order they stand in the row.
    cmdBack = new QPushButton(QStringLiteral("< &Back"), form);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setEnabled(false);
    cmdNext = new QPushButton(QStringLiteral("&Next >"), form);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), form);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    form->setDefaultButton(cmdNext);
    form->setCancelButton(cmdCancel);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 4, 16, 12);
    row->addStretch(1);
    row->addWidget(cmdBack);
    row->addWidget(cmdNext);
    // Adds to the layout's own spacing, so Cancel stands farther from Next than Back does.
    row->addSpacing(8);
    row->addWidget(cmdCancel);
    layout->addLayout(row);
}
