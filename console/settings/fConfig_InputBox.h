#pragma once

#include "console/foundation/EntryDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The one-line input dialog: asks for one value under a caller's title and description and
// checks it by a set of flags before it lets the user confirm.
class fConfig_InputBox : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_InputBox"};

    // The checks, run in this order when the user confirms (see Accept).
    enum Flag : qint32 {
        AcceptAnything = 0x01,
        DomainName = 0x02,
        UserName = 0x04,
        HostName = 0x08,
        IPAddress = 0x10,
        EmailAddress = 0x20,
        WholeNumber = 0x40,
        NotBlank = 0x80,
        Wildcards = 0x100, // "?" and "*" pass the domain, user-name and e-mail checks
    };

    explicit fConfig_InputBox(QWidget* parent = nullptr);

    // Shows the dialog modally with `sInitial` in the box (selected), the button captioned by
    // `lMode` (0 "&OK", 1 "&Update", 2 "&Add", else "&New"). True when the user confirmed;
    // `sValue` is then the value the checks accepted, without surrounding blanks (with
    // AcceptAnything, the box's text as typed).
    bool GetValue(const QString& sDescription, const QString& sTitle, const QString& sInitial, qint32 lMode,
                  qint32 lFlags, const QString& sValueName, QString& sValue);

    // The caption the confirming button shows in a mode.
    static QString ModeCaption(qint32 lMode);

    QLabel* lblDescription() const { return lblDescription_; }
    QLineEdit* txtValue() const { return txtValue_; }
    QPushButton* cmdOK() const { return cmdOK_; }

protected:
    bool Accept() override;

private:
    // The message that refuses `value`, or an empty text when the flags accept it.
    QString Refusal(const QString& value) const;

    QLabel* lblDescription_;
    QLineEdit* txtValue_;
    QPushButton* cmdOK_;
    qint32 flags_ = 0;
    QString valueName_;
};
