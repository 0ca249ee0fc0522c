#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QWidget;

namespace platform::ui {
class PictureBox;
}

// The top of the mailbox dialogs: the 48-pixel icon of the dialog's kind beside its explanation.
// The picture box and the label are named pbIcon and lblCaption (or `captionName`).
void addDialogHeader(QWidget* form, QBoxLayout* layout, const QString& iconKey, const QString& text,
                     platform::ui::PictureBox*& pbIcon, QLabel*& lblCaption,
                     const QString& captionName = QStringLiteral("lblCaption"));
