#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;

// The size limit of a mailbox or a mailing list: "Restrict Mailbox Size" and the box of kilobytes
// beside it. Switched off, the box shows "(Unlimited)", disabled, and keeps the text it had for
// when the limit is switched on again.
class MailboxSizeBox : public QObject {
    Q_OBJECT
public:
    // The size box is a child of the box.
    MailboxSizeBox(QCheckBox* check, QLineEdit* box);

    // The limit as loaded: a value shows in the enabled box with the limit on; none switches the
    // limit off and offers "10000" for when the user switches it on.
    void ShowLimit(const std::optional<QString>& limit);
    // True while a limit is set (the box, not the check box, says so).
    bool Limited() const;
    // The kilobytes typed, trimmed: digits only. Anything else warns "Invalid mailbox size.",
    // runs `showBox` (the window brings the box into view), puts the caret at the end of the box
    // and the focus into it, and gives nothing.
    std::optional<QString> TypedSize(const std::function<void()>& showBox = {});
    // The box's text, trimmed and unchecked: what a limit shown by ShowLimit stands for.
    QString Text() const;
    // The limit as the boxes show it, to tell whether the user changed it: on with its text, or off.
    QString State() const;

private:
    void Toggled(bool restricted);

    QCheckBox* check_;
    QLineEdit* box_;
    QString remembered_;
    bool showing_ = false; // the loaded limit is being shown: the check box's change is no click
};
