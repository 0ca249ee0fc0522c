#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>

namespace platform::ui {

// The base of the console's windows. Constructing a Form loads it (it joins the loaded forms);
// unload() or destruction unloads it. It is shown modeless with show() or modally with
// showModal(), which returns when the form hides.
//
// Keys work as in the console's dialogs: Enter presses the focused push button, else the
// default button (none unless one is set); Escape presses the cancel button (nothing without
// one). Closing the window from its frame hides it while it is shown modally, so the function
// that showed it can read its fields before unloading it; a modeless form is unloaded.
//
// As a window of its own a form is a dialog: a title bar with the close box, no minimise or
// maximise buttons (a form that wants others sets its flags after construction). It shows
// where it was put, moved onto the screen as far as it fits when that place lies partly or
// wholly off the screen (a place remembered on a larger or another screen). A form the user may
// not resize (every form unless it calls setSizable) is held at its laid-out size while it shows
// as a window of its own: the size its layout asks for once its fonts are set, or the size it was
// given when that is larger. Hidden again, it may be resized freely for the next show.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    void showModal();

    void setDefaultButton(QPushButton* button);
    QPushButton* defaultButton() const { return default_; }
    void setCancelButton(QAbstractButton* button);
    QAbstractButton* cancelButton() const { return cancel_; }

    // Whether the user may resize the form's window; off unless the form says so.
    void setSizable(bool sizable);
    bool isSizable() const { return sizable_; }
    // The size the form shows at when it may not be resized: what its layout asks for, or the
    // size it was given when that is larger.
    QSize laidOutSize() const;

    // QDialog's accept/reject would hide the form behind the window's back; the console's
    // buttons decide themselves what Enter and Escape do.
    void accept() override {}
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void bringOntoScreen();
    void holdSize();
    void releaseSize();

    QPointer<QPushButton> default_;
    QPointer<QAbstractButton> cancel_;
    bool sizable_ = false;
    bool held_ = false;
    QSize freeMinimum_;
    QSize freeMaximum_;
};

} // namespace platform::ui
