#include "ColorPage.h"

#include "ColorModels.h"
#include "ctxOutlookBar.h"
#include "fOB_ColorPicker.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

ColorPage::ColorPage(QWidget* parent)
    : PropertyPage(QStringLiteral("Color"), parent), lstProperties(new QListWidget(this)),
      picSwatch(new QLabel(this)), cmdEdit(new QPushButton(QStringLiteral("&Edit..."), this)) {
    setObjectName(QStringLiteral("ColorPage"));
    resize(438, 304);
    auto* caption = new QLabel(QStringLiteral("&Properties:"), this);
    caption->setGeometry(8, 8, 120, 21);
    caption->setBuddy(lstProperties);
    lstProperties->setObjectName(QStringLiteral("lstProperties"));
    lstProperties->setGeometry(8, 30, 200, 120);
    lstProperties->addItem(QStringLiteral("MaskColor"));
    lstProperties->setCurrentRow(0);
    picSwatch->setObjectName(QStringLiteral("picSwatch"));
    picSwatch->setGeometry(220, 30, 60, 40);
    picSwatch->setAutoFillBackground(true);
    picSwatch->setFrameShape(QFrame::Box);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdEdit->setGeometry(220, 78, 90, 23);
    connect(cmdEdit, &QPushButton::clicked, this, &ColorPage::cmdEdit_Click);
}

void ColorPage::selectionChanged() {
    const QList<QWidget*> selected = selectedControls();
    bar_ = selected.isEmpty() ? nullptr : qobject_cast<ctxOutlookBar*>(selected.front());
    if (!bar_) return;
    color_ = bar_->MaskColor();
    showColor();
}

void ColorPage::applyChanges() {
    if (bar_) bar_->setMaskColor(color_);
}

void ColorPage::showColor() {
    const qint32 rgb = ColorModels::pTranslateColor(color_);
    QPalette pal = picSwatch->palette();
    pal.setColor(QPalette::Window,
                 QColor::fromRgb(ColorModels::pRed(rgb), ColorModels::pGreen(rgb), ColorModels::pBlue(rgb)));
    picSwatch->setPalette(pal);
}

void ColorPage::cmdEdit_Click() {
    qint32 chosen = 0;
    if (!fOB_ColorPicker::instance().Init(color_, chosen) || chosen == color_) return;
    color_ = chosen;
    showColor();
    setChanged(true);
}
