#pragma once

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

// The password and its confirmation: both boxes masked and enabled, whatever the access
// security's mode, since a password typed unseen is only safe when it is typed twice.
void preparePasswordConfirmation(QLabel* lblPassword2, QLineEdit* txtPassword, QLineEdit* txtPassword2);

// One of the three lines Line1(0) to Line1(2) that edge the views' and the review's banners:
// named "Line1_<index>", sunken, the middle one plain.
QFrame* newBannerLine(QWidget* parent, int index);
