#pragma once

#include <QObject>
#include <QStringList>

class DelayBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class QWidget;
class ctxUpDown;

// The three choices of what the server does to a refused sender, as the spammer and RBL dialogs
// offer them: two fixed actions, each with its code, and "Delay user between SMTP commands."
// (always the third), whose code is minus the seconds of the delay box beside it.
class ActionOptions : public QObject {
    Q_OBJECT
public:
    struct Names {
        const char* option;  // the options' name before "_0" to "_2"
        const char* seconds; // the delay box
        const char* spin;
        const char* label;
    };

    // The options with the captions of the first two and their codes; the delay box, its spin
    // button and its "Seconds" label disabled; the first option chosen.
    ActionOptions(QWidget* parent, const Names& names, const QStringList& captions, qint32 firstCode,
                  qint32 secondCode);

    // The options over the delay row.
    QVBoxLayout* layout() const { return layout_; }

    // Chooses an option; for the delay, with the seconds shown as given.
    void Choose(int option, qint64 seconds = 0);
    // The code of the chosen option, the delay box's leave rule applied first.
    qint32 Code();

    QRadioButton* option(int index) const { return options_[index]; }
    QLineEdit* seconds() const { return seconds_; }
    ctxUpDown* spin() const { return spin_; }
    QLabel* label() const { return label_; }
    DelayBox* delay() const { return delay_; }

private:
    QRadioButton* options_[3];
    QLineEdit* seconds_;
    ctxUpDown* spin_;
    QLabel* label_;
    DelayBox* delay_;
    QVBoxLayout* layout_;
    qint32 codes_[2];
};
