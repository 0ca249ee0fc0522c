#pragma once

#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The shape every entry dialog shares: it runs modally until the confirming button, once the
// dialog's checks accept, or the cancelling button hides it; closing the window in any other way
// counts as cancelled, and a dialog unloaded during the wait (a lost connection) is never taken as
// confirmed. The settings editor's dialogs also take their look from here: an explanation at the
// top (lblCaption), the dialog's own fields, and the confirming and the cancelling button at the
// bottom right, Enter pressing the first and Escape the second. Other dialogs lay themselves out
// and close through CloseAsConfirmed and CloseAsCancelled.
class EntryDialog : public platform::ui::Form {
    Q_OBJECT
public:
    QLabel* lblCaption() const { return lblCaption_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // Disables a box on the button-face colour, or enables it on the window colour.
    static void ShowLocked(QWidget* box, bool locked);

protected:
    // How a modal run ended. After Unloaded the dialog may be gone: touch nothing of it.
    enum class Outcome { Confirmed, Cancelled, Unloaded };

    // A dialog that lays out its own controls and buttons.
    explicit EntryDialog(QWidget* parent = nullptr);
    // A dialog in the settings editor's look. An empty caption text leaves lblCaption out.
    EntryDialog(const QString& formName, const QString& title, const QString& captionText,
                QWidget* parent = nullptr);

    // The confirming button (named `name`, showing `caption`) and cmdCancel at the bottom of
    // `fields`, which holds the dialog's controls under the explanation.
    QPushButton* AddButtons(QLayout* fields, const QString& name, const QString& caption);

    // Makes `button` the dialog's cancelling button: it closes the dialog as cancelled.
    void CancelBy(QPushButton* button);

    // Shows the dialog modally until it hides.
    Outcome Run();
    // Shows the dialog modally; true when the user confirmed and the dialog still exists.
    bool RunModal() { return Run() == Outcome::Confirmed; }

    // Hide the dialog, ending the modal run as confirmed or as cancelled. A dialog that changes
    // the server itself closes as confirmed once the server took the change, so its caller
    // shows it.
    void CloseAsConfirmed();
    void CloseAsCancelled();
    // After a lost connection: ends the run as cancelled and unloads the dialog, so Run reports
    // Unloaded and the caller touches nothing of it.
    void UnloadAsCancelled();

public:
    // Marks the server calls of the dialog's OK as under way for as long as it lives: meanwhile
    // the cancelling button, Escape and the window's close box end the server's wait
    // (modGeneral::CancelServerWait) instead of closing the dialog, and OK, whose last call then
    // answers Lost, tells what reached the server (PartialSave).
    class SaveUnderWay {
    public:
        explicit SaveUnderWay(EntryDialog& dialog);
        ~SaveUnderWay();
        SaveUnderWay(const SaveUnderWay&) = delete;
        SaveUnderWay& operator=(const SaveUnderWay&) = delete;

    private:
        QPointer<EntryDialog> dialog_;
    };

protected:
    // What the confirming button checks before the dialog closes as confirmed: false leaves it
    // open (the check has told the user why).
    virtual bool Accept() { return true; }

    // Shows `message` (a warning, or an information box) and puts the caret at the end of
    // `box`, which takes the focus.
    static void RefuseIn(QLineEdit* box, const QString& message, bool warning = true);

    // The layout under the explanation and above the buttons (settings look only).
    QVBoxLayout* body() const { return body_; }

    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* lblCaption_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    bool cancelled_ = true;
    bool saving_ = false; // OK's server calls are under way
};
