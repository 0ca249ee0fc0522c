#pragma once

#include "Pop3Options.h"

#include <QString>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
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

// The password and its confirmation: both boxes masked and enabled, whatever the access
// security's mode, since a password typed unseen is only safe when it is typed twice.
void preparePasswordConfirmation(QLabel* lblPassword2, QLineEdit* txtPassword, QLineEdit* txtPassword2);

// A label or text box known by its control name.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy = nullptr);
QLineEdit* namedLineEdit(QWidget* parent, const char* name);

// The POP3 options a window's choices stand for. The oldest edition has the APOP option button
// (the other choices are null); the others have the two combos, Leave and the outbound box.
Pop3Options chosenPop3Options(const QRadioButton* optAPOP, const QComboBox* cmbAuthentication,
                              const QComboBox* cmbConnectionSec, const QCheckBox* chkLeaveMessages,
                              const QLineEdit* txtOutBind);
// One of the three lines Line1(0) to Line1(2) that edge the views' and the review's banners:
// named "Line1_<index>", sunken, the middle one plain.
QFrame* newBannerLine(QWidget* parent, int index);
