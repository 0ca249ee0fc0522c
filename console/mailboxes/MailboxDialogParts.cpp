#include "MailboxDialogParts.h"

#include "console/foundation/modGeneral.h"
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

void addDialogHeader(QWidget* form, QBoxLayout* layout, const QString& iconKey, const QString& text,
                     platform::ui::PictureBox*& pbIcon, QLabel*& lblCaption, const QString& captionName) {
    pbIcon = new platform::ui::PictureBox(form);
    pbIcon->setObjectName(QStringLiteral("pbIcon"));
    pbIcon->setFixedSize(48, 48);
    modGeneral::DrawIcon(iconKey, 48, *pbIcon);

    lblCaption = new QLabel(text, form);
    lblCaption->setObjectName(captionName);
    lblCaption->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(pbIcon, 0, Qt::AlignTop);
    row->addWidget(lblCaption, 1);
    layout->addLayout(row);
}

void addUpdateCancelButtons(platform::ui::Form* form, QBoxLayout* layout, QPushButton*& cmdUpdate,
                            QPushButton*& cmdCancel) {
    cmdUpdate = new QPushButton(QStringLiteral("&Add"), form);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), form);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    layout->addStretch();
    layout->addLayout(buttons);
    form->setDefaultButton(cmdUpdate);
    form->setCancelButton(cmdCancel);
}

QFrame* newBannerLine(QWidget* parent, int index) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line1_%1").arg(index));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(index == 1 ? QFrame::Plain : QFrame::Sunken);
    return line;
}
