/*
 * Creates etched lines, named buttons and button rows from plain Qt parts; a widget belongs to the
 * parent passed in, and a row to the layout it is added to.
 */
#include "DialogParts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>

namespace DialogParts {

QFrame* Line(const QString& name, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton* Button(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

void AddButtonRow(QBoxLayout* layout, QPushButton* confirm, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    // The stretch takes the spare width, which pushes both buttons to the right edge.
    row->addStretch();
    row->addWidget(confirm);
    row->addWidget(cancel);
    layout->addLayout(row);
}

} // namespace DialogParts
