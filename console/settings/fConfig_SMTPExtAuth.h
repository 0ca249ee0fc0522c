#pragma once

#include "IExtAuthEditor.h"
#include "console/foundation/EntryDialog.h"

class OrderedList;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::comctl {
class ListView;
} // namespace platform::comctl

// "SMTP External Authentication": one line of the SMTP external authentication file, a method
// name, the command that checks the credentials and its parameters in order. The newer edition
// (fConfig_SMTPExtAuth124) reads and writes method, command and parameters; the older
// (fConfig_SMTPExtAuth) has the base challenge between method and command. Parameters are asked
// for with the toolkit's input box; rows are keyed "PARAM-n", so a parameter may stand twice.
// Created for one GetMethod call and unloaded by the caller.
class fConfig_SMTPExtAuth : public EntryDialog, public IExtAuthEditor {
    Q_OBJECT
public:
    enum class Edition { Older, Newer };
    explicit fConfig_SMTPExtAuth(Edition edition, QWidget* parent = nullptr);

    static QString FormName(Edition edition);

    // An empty Method adds a method; otherwise the line's fields, unquoted, fill the boxes and
    // the rows, and the method name is locked. True on "&Add" or "&Update" once the checks
    // passed, with Method the new line: every field in double quotes, TAB between them, the
    // boxes as typed. On false Method is left as it was.
    bool GetMethod(QString& Method) override;

    // The key of a new row: "PARAM-" and the counter, which goes up by one first.
    QString pNewItemKey();
    // The text after its last "\", or the whole text without one.
    static QString pFileTitle(const QString& text);

    Edition edition() const { return edition_; }
    QLabel* lblAuthMethod() const { return lblAuthMethod_; }
    QLineEdit* txtAuthMethod() const { return txtAuthMethod_; }
    QLineEdit* txtBaseChallenge() const { return txtBaseChallenge_; } // older edition only
    QLineEdit* txtCommand() const { return txtCommand_; }
    OrderedList* parameters() const { return parameters_; }
    platform::comctl::ListView* lvParameters() const;
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

protected:
    bool Accept() override;

private:
    bool newer() const { return edition_ == Edition::Newer; }
    // The warning for a box: its text selected and the focus in it, when it can take it.
    static void Refuse(QLineEdit* box, const QString& message);

    Edition edition_;
    QLabel* lblAuthMethod_;
    QLineEdit* txtAuthMethod_;
    QLineEdit* txtBaseChallenge_ = nullptr;
    QLineEdit* txtCommand_;
    OrderedList* parameters_;
    QPushButton* cmdUpdate_;
};
