/*
 * Builds the row with icon and explanation at the top of a dialog and hands both widgets back
 * through the reference parameters.
 */
#include "DialogHeader.h"

#include "console/foundation/modGeneral.h"
#include "platform/ui/PictureBox.h"

#include <QBoxLayout>
#include <QLabel>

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
    // Takes all the spare width, so the wrapped text grows while the icon stays at the top left.
    row->addWidget(lblCaption, 1);
    layout->addLayout(row);
}
