/*
 * Builds two plain radio buttons and a delay row, and turns the choice into one number. The
 * delay's radio button drives the DelayBox through its toggled signal, so a click and a call of
 * Choose take the same path. Code reads the buttons in order and asks the DelayBox when neither of
 * the first two is checked.
 */
#include "ActionOptions.h"

#include "DelayBox.h"
#include "console/foundation/DialogKit.h"
#include "platform/widgets/ctxUpDown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

ActionOptions::ActionOptions(QWidget* parent, const Names& names, const QStringList& captions,
                             qint32 firstCode, qint32 secondCode)
    : QObject(parent), codes_{firstCode, secondCode} {
    layout_ = new QVBoxLayout;
    const QString delayCaption = QStringLiteral("Delay user between SMTP commands.");
    for (int i = 0; i < 3; ++i) {
        options_[i] = new QRadioButton(i < 2 ? captions.value(i) : delayCaption, parent);
        options_[i]->setObjectName(QLatin1String(names.option) + QStringLiteral("_%1").arg(i));
    }
    seconds_ = DialogKit::LineEdit(parent, names.seconds);
    seconds_->setFixedWidth(seconds_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    spin_ = new ctxUpDown(parent);
    spin_->setObjectName(QLatin1String(names.spin));
    spin_->setFixedSize(16, seconds_->sizeHint().height());
    label_ = DialogKit::Label(parent, names.label, QStringLiteral("Seconds"), seconds_);
    delay_ = new DelayBox(seconds_, spin_, label_);

    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(options_[2]);
    delayRow->addWidget(seconds_);
    delayRow->addWidget(spin_);
    delayRow->setSpacing(2);
    delayRow->addSpacing(4);
    delayRow->addWidget(label_);
    delayRow->addStretch();
    layout_->addWidget(options_[0]);
    layout_->addWidget(options_[1]);
    layout_->addLayout(delayRow);

    options_[0]->setChecked(true);
    connect(options_[2], &QRadioButton::toggled, delay_, &DelayBox::setChosen);
}

void ActionOptions::Choose(int option, qint64 seconds) {
    // The seconds go in before the button is checked, because checking it puts 5 into a box that
    // holds 0: coming from another option, Choose(2) ends with 5 and Choose(2, 20) with 20.
    if (option == 2) delay_->setSeconds(seconds);
    options_[option]->setChecked(true);
}

qint32 ActionOptions::Code() {
    if (options_[0]->isChecked()) return codes_[0];
    if (options_[1]->isChecked()) return codes_[1];
    // Seconds() lies between 1 and 60, so a box reading "90" is first set to 60 and the code is
    // -60.
    return -delay_->Seconds();
}
