#include "DialogBanner.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

QWidget* makeDialogBanner(const QString& title, const QString& text, QWidget* parent) {
    auto* banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("picBanner"));
    banner->setAutoFillBackground(true);
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    banner->setPalette(palette);
    banner->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(banner);
    auto* heading = new QLabel(title, banner);
    heading->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* body = new QLabel(text, banner);
    body->setObjectName(QStringLiteral("lblDescription"));
    body->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(body);
    return banner;
}
