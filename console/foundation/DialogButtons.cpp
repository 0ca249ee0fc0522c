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
