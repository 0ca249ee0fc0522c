/*
 * Builds the strip as a frame with one row: a column of two labels and, when an icon is named, a
 * picture to their right. Every part is a child of the frame and the frame a child of `parent`, so
 * Qt deletes them together, and the caller only has to place the returned widget in a layout.
 */
#include "DialogBanner.h"

#include "modGeneral.h"
#include "platform/ui/PictureBox.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QWidget* makeDialogBanner(const QString& title, const QString& text, QWidget* parent,
                          const QString& iconKey) {
    auto* banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("picBanner"));
    // Without this a child widget leaves its background to its parent, and the white set below
    // would not show.
    banner->setAutoFillBackground(true);
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, Qt::white);
    // Fixed along with the background: a dark theme's light text would be unreadable on white.
    palette.setColor(QPalette::WindowText, Qt::black);
    banner->setPalette(palette);
    banner->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(banner);
    auto* layout = new QVBoxLayout;
    row->addLayout(layout, 1);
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
    if (!iconKey.isEmpty()) {
        auto* icon = new platform::ui::PictureBox(banner);
        icon->setObjectName(QStringLiteral("pbIcon"));
        icon->setFixedSize(48, 48);
        icon->setBackColor(Qt::white);
        modGeneral::DrawIcon(iconKey, 48, *icon);
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    return banner;
}
