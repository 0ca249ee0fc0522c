/*
 * Edits one bar's mask colour through a working copy. Selecting a bar loads color_, the Edit
 * button changes it by way of the picker, and only applyChanges writes it back.
 */
#include "ColorPage.h"

#include "ColorModels.h"
#include "ctxOutlookBar.h"
#include "fOB_ColorPicker.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

ColorPage::ColorPage(QWidget* parent)
    : PropertyPage(QStringLiteral("Color"), parent), lstProperties_(new QListWidget(this)),
      picSwatch_(new QLabel(this)), cmdEdit_(new QPushButton(QStringLiteral("&Edit..."), this)) {
    setObjectName(QStringLiteral("ColorPage"));
    resize(438, 304);
    auto* caption = new QLabel(QStringLiteral("&Properties:"), this);
    caption->setGeometry(8, 8, 120, 21);
    caption->setBuddy(lstProperties_);
    lstProperties_->setObjectName(QStringLiteral("lstProperties"));
    lstProperties_->setGeometry(8, 30, 200, 120);
    lstProperties_->addItem(QStringLiteral("MaskColor"));
    lstProperties_->setCurrentRow(0);
    picSwatch_->setObjectName(QStringLiteral("picSwatch"));
    picSwatch_->setGeometry(220, 30, 60, 40);
    picSwatch_->setAutoFillBackground(true);
    picSwatch_->setFrameShape(QFrame::Box);
    cmdEdit_->setObjectName(QStringLiteral("cmdEdit"));
    cmdEdit_->setGeometry(220, 78, 90, 23);
    connect(cmdEdit_, &QPushButton::clicked, this, &ColorPage::cmdEdit_Click);
}

void ColorPage::selectionChanged() {
    const QList<QWidget*> selected = selectedControls();
    // Only the first selected control counts. If it is not a bar, bar_ becomes null and
    // applyChanges then writes nothing.
    bar_ = selected.isEmpty() ? nullptr : qobject_cast<ctxOutlookBar*>(selected.front());
    if (!bar_) return;
    color_ = bar_->MaskColor();
    showColor();
}

void ColorPage::applyChanges() {
    if (bar_) bar_->setMaskColor(color_);
}

void ColorPage::showColor() {
    // The translation serves the swatch alone; color_ keeps its OLE form, so a system colour that
    // is not edited goes back to the bar as one.
    const qint32 rgb = ColorModels::pTranslateColor(color_);
    QPalette pal = picSwatch_->palette();
    pal.setColor(QPalette::Window,
                 QColor::fromRgb(ColorModels::pRed(rgb), ColorModels::pGreen(rgb), ColorModels::pBlue(rgb)));
    picSwatch_->setPalette(pal);
}

void ColorPage::cmdEdit_Click() {
    qint32 chosen = 0;
    // The raw OLE values are compared, so replacing a system colour by the RGB value it currently
    // shows still counts as a change.
    if (!fOB_ColorPicker::instance().Init(color_, chosen) || chosen == color_) return;
    color_ = chosen;
    showColor();
    setChanged(true);
}
