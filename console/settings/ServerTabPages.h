#pragma once

#include "ServerTabTable.h"
#include "SettingsChecks.h"
#include "SettingsPart.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class OrderedList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class ServerMessageBox;
class QWidget;
class ctxIPAddress;
class ctxUpDown;
class fConfig_Main125;

namespace platform::comctl {
class ListItem;
class ListView;
class PopupMenu;
} // namespace platform::comctl

// The fourteen server.tab pages of the settings editor: switches, number and text boxes and the
// lists of the server.tab values (default gateways, delivery attempts, header tags, smart DNS
// hosts, RBL servers). The file is read into them through ServerTabTable and written back from
// them; every change the administrator makes marks server.tab, nothing the reader does marks it
// except a value it corrects.
class ServerTabPages : public QObject, public SettingsPart {
    Q_OBJECT
public:
    explicit ServerTabPages(fConfig_Main125& w);
    ~ServerTabPages() override;

    // Servers below 1.21 know neither the SMTP error limit nor the null bounce sender.
    void ApplyServerVersion(qint32 serverVersion) override;

    // Makes the area known to the editor: its part and the handlers of server.tab.
    static void Register();

    // A number box: its box, spin button, bounds and the default a spin or a governing switch
    // puts into it.
    struct NumberBox {
        QString box;
        qint32 low, high;
        QString spinDefault;
    };
    static const QList<NumberBox>& NumberBoxes();
    static const NumberBox* NumberBoxOf(const QString& box);

    // --- The file ------------------------------------------------------------------------------
    void pConfigLoad_Server(ServerTable& table);
    QList<ServerTable::Row> pConfigUpdate_Server();
    // What the controls hold, and putting values into them.
    ServerTabValues Values() const;
    void Show(const ServerTabValues& values);
    // The boxes OK checks.
    ServerBoxes Boxes() const;

    // --- Handlers -------------------------------------------------------------------------------
    void Switch_Click(const QString& name);
    void Option_Click(const QString& group, int index);
    void Box_Change();
    void Box_LostFocus(const QString& box);
    void UpDown_Change(const QString& box, int step);

    void DefaultSMTPGatewaysNew();
    void DefaultSMTPGatewaysEdit();
    void FetchHDRTagsNew();
    void FetchHDRTagsEdit();
    void SmartDNSHostNew();
    void SmartDNSHostEdit();
    void CustMapsListNew();
    void CustMapsListEdit();
    void NotifyTryPatternAdd();
    void NotifyTryPatternDel();
    // The attempt list's menu at a row (the context-menu key; nothing without one) or at the
    // cursor, Delete shown only with a row.
    void NotifyTryPatternMenu(platform::comctl::ListItem* row, bool atRow);

    // --- Controls -------------------------------------------------------------------------------
    QLineEdit* text(const QString& name) const { return texts_.value(name); }
    QPlainTextEdit* message(const QString& name) const { return messages_.value(name); }
    QCheckBox* check(const QString& name) const { return checks_.value(name); }
    QComboBox* combo(const QString& name) const { return combos_.value(name); }
    QRadioButton* option(const QString& group, int index) const;
    ctxUpDown* upDown(const QString& box) const { return upDowns_.value(box); }
    ctxIPAddress* ipSmtpGwConfig() const { return ipSmtpGwConfig_; }
    OrderedList* ordered(const QString& list) const { return ordered_.value(list); }
    platform::comctl::ListView* list(const QString& name) const;
    QPushButton* cmdNotifyTryPatternAdd() const { return cmdTryAdd_; }
    QPushButton* cmdNotifyTryPatternDel() const { return cmdTryDel_; }
    platform::comctl::PopupMenu* mnuNotifyTryPattern() const { return mnuNotifyTryPattern_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    QWidget* Body(const QString& page) const;
    QCheckBox* Check(QWidget* parent, const QString& name, const QString& caption);
    QLineEdit* Text(QWidget* parent, const QString& name, int maxTyped, bool noQuote = false);
    QWidget* Number(QWidget* parent, const QString& name);
    QLabel* Label(QWidget* parent, const QString& name, const QString& caption);
    QComboBox* Combo(QWidget* parent, const QString& name, const QStringList& items);
    using Command = void (ServerTabPages::*)();
    // An ordered list with its buttons and menu; New and Edit run the commands given.
    OrderedList* Ordered(QWidget* parent, const QString& list, const QStringList& captions,
                         const QList<double>& widths, const QString& menuNewCaption, Command onNew,
                         Command onEdit);
    ServerMessageBox* Message(QWidget* parent, const QString& name, bool takesEnter);
    void Options(QWidget* parent, const QString& group, const QStringList& captions);
    // A minimum-space switch and its box in KB below it.
    void Minimum(QVBoxLayout* layout, const QString& checkName, const QString& caption, const QString& stem,
                 const QString& labelCaption);
    // Enables what the switches govern, as they stand now.
    void ApplyGoverned();
    void Govern(const QString& check, const QStringList& controls, const QString& numberBox,
                const QString& defaultText);
    void Mark();
    // The list's rows, and filling a list.
    QList<ServerTabRow> Rows(const QString& list) const;
    void Fill(const QString& list, const QList<ServerTabRow>& rows);
    void AddRow(const QString& list, const ServerTabRow& row);
    void Warn(const QString& text);

    fConfig_Main125& w_;
    ServerTabEdition edition_ = ServerTabEdition::Main125;
    QList<ServerTabTable::Held> held_;
    QHash<QString, QLineEdit*> texts_;
    QHash<QString, QPlainTextEdit*> messages_;
    QHash<QString, QCheckBox*> checks_;
    QHash<QString, QComboBox*> combos_;
    QHash<QString, QList<QRadioButton*>> options_;
    QHash<QString, ctxUpDown*> upDowns_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, OrderedList*> ordered_;
    platform::comctl::ListView* lvNotifyTryPattern_ = nullptr;
    QPushButton* cmdTryAdd_ = nullptr;
    QPushButton* cmdTryDel_ = nullptr;
    platform::comctl::PopupMenu* mnuNotifyTryPattern_ = nullptr;
    ctxIPAddress* ipSmtpGwConfig_ = nullptr;
    // While the controls are being set from values: nothing they report is the user's.
    bool showing_ = false;
};
