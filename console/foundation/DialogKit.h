#pragma once

#include <QFrame>
#include <QString>

#include <initializer_list>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace platform::ui {
class Form;
class PictureBox;
} // namespace platform::ui
namespace platform::comctl {
class ProgressBar;
} // namespace platform::comctl

// The parts every small dialog of the console is built from: its top (the white banner or the
// icon beside an explanation), named controls, etched lines and the button row at the bottom
// right with the dialog's default and cancel buttons.
namespace DialogKit {

// The white strip at the top of a dialog (picBanner): a bold title (lblTitle) over one line of
// explanation (lblDescription), and on the right the 48-pixel icon of `iconKey` (pbIcon) when one
// is named. A dialog that renames, rewrites or hides the title or the explanation reaches them
// through title() and description(); a title naming something (a domain) is set with setTitle.
class BannerStrip : public QFrame {
    Q_OBJECT
public:
    BannerStrip(const QString& title, const QString& text, QWidget* parent, const QString& iconKey);

    QLabel* title() const { return title_; }
    // Shows `title`; a name in it wider than half the screen breaks where the line ends, so the
    // strip never widens its dialog past the screen.
    void setTitle(const QString& title);
    QLabel* description() const { return description_; }

private:
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
};

BannerStrip* Banner(const QString& title, const QString& text, QWidget* parent,
                    const QString& iconKey = QString());

// The top of a dialog without a banner: the 48-pixel icon of the dialog's kind (pbIcon) beside
// its explanation (lblCaption, or `captionName`).
void AddHeader(QWidget* form, QBoxLayout* layout, const QString& iconKey, const QString& text,
               platform::ui::PictureBox*& pbIcon, QLabel*& lblCaption,
               const QString& captionName = QStringLiteral("lblCaption"));

// A wizard's pages, one shown at a time, filling the space below the banner (named "pages").
QStackedWidget* AddPages(QWidget* form, QBoxLayout* layout);
// A named text of a wizard's page, wrapped; a heading is bold.
QLabel* PageText(QWidget* page, const QString& name, const QString& text, bool heading = false);

// A named etched line.
QFrame* Line(const QString& name, QWidget* parent);
// A named push button, a label (its buddy given) and a text box known by their control names.
QPushButton* Button(const QString& caption, const QString& name, QWidget* parent);
QLabel* Label(QWidget* parent, const char* name, const QString& caption, QWidget* buddy = nullptr);
QLineEdit* LineEdit(QWidget* parent, const char* name);
// On a wizard page (its layout a column): a label, then a text box with a button beside it
// ("&Browse...", "&Select..."), then a stretch that keeps them at the top.
void AddBoxWithButton(QWidget* page, const char* labelName, const QString& caption, const char* boxName,
                      const QString& buttonCaption, const char* buttonName, QLineEdit*& box,
                      QPushButton*& button);

// On a wizard page (its layout a column): a progress bar named `barName`, under it the status
// label lblImport showing `placeholder` until the work starts, then a stretch.
void AddProgressRows(QWidget* page, const char* barName, const QString& placeholder,
                     platform::comctl::ProgressBar*& bar, QLabel*& status);

// Shows `text` on the status label of AddProgressRows. A name in it too long for the line (an
// address at a long domain) breaks where the line ends, so the whole text stays in the window.
void ShowStatus(QLabel* status, const QString& text);

// The buttons in a row at the bottom right, in the order given.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons);
// The confirming and the cancelling button at the bottom right: Enter presses the first,
// Escape the second.
void AddConfirmCancel(platform::ui::Form* form, QBoxLayout* layout, QPushButton* confirm,
                      QPushButton* cancel);
// OK and Cancel with the captions given, named cmdOk and cmdCancel.
void AddOkCancel(platform::ui::Form* form, QBoxLayout* layout, const QString& okCaption,
                 const QString& cancelCaption, QPushButton*& cmdOk, QPushButton*& cmdCancel);
// The save and cancel buttons of an add-or-change dialog, under a stretch: cmdUpdate ("&Add"
// until the dialog says otherwise) and cmdCancel.
void AddUpdateCancel(platform::ui::Form* form, QBoxLayout* layout, QPushButton*& cmdUpdate,
                     QPushButton*& cmdCancel);
// A wizard's "< &Back" (cmdBack, disabled until a later page), "&Next >" (cmdNext, the default
// button) and "&Cancel" (cmdCancel, pressed by Escape) along the bottom right.
void AddWizardButtons(platform::ui::Form* form, QBoxLayout* layout, QPushButton*& cmdBack,
                      QPushButton*& cmdNext, QPushButton*& cmdCancel);

} // namespace DialogKit
