#pragma once

#include "ServerMessageBox.h"
#include "ServerTabValues.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class QWidget;
class ctxIPAddress;
class ctxUpDown;
class fConfig_Main125;

// The controls of the fourteen server.tab pages, made and laid out into the window's page bodies
// as the edition has them (above the list where a page has one), each known by its name. What the
// controls do (moving values, governing switches, marking the file) is ServerTabPages'; nothing
// here is connected.
class ServerTabLayout {
public:
    ServerTabLayout(const fConfig_Main125& w, ServerTabEdition edition);

    // Every one-line box, the number boxes included.
    const QHash<QString, QLineEdit*>& texts() const { return texts_; }
    const QHash<QString, ServerMessageBox*>& messages() const { return messages_; }
    const QHash<QString, QCheckBox*>& checks() const { return checks_; }
    const QHash<QString, QComboBox*>& combos() const { return combos_; }
    // The option groups, each button at its index.
    const QHash<QString, QList<QRadioButton*>>& options() const { return options_; }
    // The spin buttons, by the name of their number box.
    const QHash<QString, ctxUpDown*>& upDowns() const { return upDowns_; }
    const QHash<QString, QLabel*>& labels() const { return labels_; }
    ctxIPAddress* ipSmtpGwConfig() const { return ipSmtpGwConfig_; }

private:
    QWidget* Body(const QString& page) const;
    QCheckBox* Check(QWidget* parent, const QString& name, const QString& caption);
    QLineEdit* Text(QWidget* parent, const QString& name, int maxTyped, bool noQuote = false);
    // A number box with its spin button beside it.
    QWidget* Number(QWidget* parent, const QString& name);
    QLabel* Label(QWidget* parent, const QString& name, const QString& caption);
    QComboBox* Combo(QWidget* parent, const QString& name, const QStringList& items);
    ServerMessageBox* Message(QWidget* parent, const QString& name, bool takesEnter);
    void Options(QWidget* parent, const QString& group, const QStringList& captions);
    // A minimum-space switch and its box in KB below it.
    void Minimum(QVBoxLayout* layout, const QString& checkName, const QString& caption, const QString& stem,
                 const QString& labelCaption);

    const fConfig_Main125& w_;
    ServerTabEdition edition_;
    QHash<QString, QLineEdit*> texts_;
    QHash<QString, ServerMessageBox*> messages_;
    QHash<QString, QCheckBox*> checks_;
    QHash<QString, QComboBox*> combos_;
    QHash<QString, QList<QRadioButton*>> options_;
    QHash<QString, ctxUpDown*> upDowns_;
    QHash<QString, QLabel*> labels_;
    ctxIPAddress* ipSmtpGwConfig_ = nullptr;
};
