#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;

namespace platform::ui {
class Form;
}

// The OK and Cancel buttons at the bottom right of a small dialog, named cmdOk and cmdCancel:
// Enter presses OK, Escape presses Cancel.
void addOkCancelButtons(platform::ui::Form* form, QBoxLayout* layout, const QString& okCaption,
                        const QString& cancelCaption, QPushButton*& cmdOk, QPushButton*& cmdCancel);

// A wizard's "< &Back" (cmdBack, disabled until a later page), "&Next >" (cmdNext, the default
// button) and "&Cancel" (cmdCancel, pressed by Escape) along the bottom right.
void addWizardButtons(platform::ui::Form* form, QBoxLayout* layout, QPushButton*& cmdBack,
                      QPushButton*& cmdNext, QPushButton*& cmdCancel);
