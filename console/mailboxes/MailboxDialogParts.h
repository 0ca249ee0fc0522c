#pragma once

#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace platform::ui {
class Form;
class PictureBox;
} // namespace platform::ui

// The top of the mailbox dialogs: the 48-pixel icon of the dialog's kind beside its explanation.
// The picture box and the label are named pbIcon and lblCaption (or `captionName`).
void addDialogHeader(QWidget* form, QBoxLayout* layout, const QString& iconKey, const QString& text,
                     platform::ui::PictureBox*& pbIcon, QLabel*& lblCaption,
                     const QString& captionName = QStringLiteral("lblCaption"));

// The save and cancel buttons at the bottom right, named cmdUpdate ("&Add" until the dialog says
// otherwise) and cmdCancel: Enter presses the first, Escape the second.
void addUpdateCancelButtons(platform::ui::Form* form, QBoxLayout* layout, QPushButton*& cmdUpdate,
                            QPushButton*& cmdCancel);

// One of the three lines Line1(0) to Line1(2) that edge the views' and the review's banners:
// named "Line1_<index>", sunken, the middle one plain.
QFrame* newBannerLine(QWidget* parent, int index);
