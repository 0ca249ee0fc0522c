#pragma once

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

// Passwords show in clear and need no confirmation only while the access security is unlocked.
bool securityUnlocked();

// The password and its confirmation as the access security wants them: unlocked, the
// confirmation and its label are disabled on the button-face colour; otherwise both boxes are
// masked and the confirmation takes the password box's colour.
void preparePasswordConfirmation(QLabel* lblPassword2, QLineEdit* txtPassword, QLineEdit* txtPassword2);

// One of the three lines Line1(0) to Line1(2) that edge the views' and the review's banners:
// named "Line1_<index>", sunken, the middle one plain.
QFrame* newBannerLine(QWidget* parent, int index);
