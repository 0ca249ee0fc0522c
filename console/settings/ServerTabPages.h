#pragma once

#include "ServerTabLayout.h"
#include "ServerTabTable.h"
#include "SettingsChecks.h"
#include "SettingsPart.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class SettingsListPage;
class ctxIPAddress;
class ctxUpDown;
class fConfig_Main125;

namespace platform::comctl {
class ListView;
} // namespace platform::comctl

// The fourteen server.tab pages of the settings editor: switches, number and text boxes, and the
// values of the five server.tab lists (default gateways, delivery attempts, header tags, smart
// DNS hosts, RBL servers). Those lists are the list pages' own (SettingsListPages, with their
// columns, menus, Remove, Up and Down); these pages give them New and Edit (the delivery
// attempts: Add), fill them and take them back with the file's other values. The file is read
// into the pages through ServerTabTable and written back from them; every change the
// administrator makes marks server.tab, nothing the reader does marks it except a value it
// corrects. The controls are made and laid out by ServerTabLayout; these pages move the values,
// govern what the switches enable and answer the list commands.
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
    // Fills the pages from the file and notes what each variable stood at.
    void pConfigLoad_Server(ServerTable& table);
    // The file's rows: the lines of the variables changed since the file was read are written
    // anew, every other line is kept as it was.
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

    // --- Controls -------------------------------------------------------------------------------
    QLineEdit* text(const QString& name) const { return layout_.texts().value(name); }
    QPlainTextEdit* message(const QString& name) const { return layout_.messages().value(name); }
    QCheckBox* check(const QString& name) const { return layout_.checks().value(name); }
    QComboBox* combo(const QString& name) const { return layout_.combos().value(name); }
    QRadioButton* option(const QString& group, int index) const;
    ctxUpDown* upDown(const QString& box) const { return layout_.upDowns().value(box); }
    ctxIPAddress* ipSmtpGwConfig() const { return layout_.ipSmtpGwConfig(); }
    // The list page of a list by its list view's name ("lvCustMapsList"), and its list; nullptr
    // while the window has no such page.
    SettingsListPage* page(const QString& list) const;
    platform::comctl::ListView* list(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Connects the controls to the handlers.
    void Connect();
    // Gives the list pages of the five lists their New and Edit.
    void SetListCommands();
    // New and Edit of the default gateways in the editions up to 1.23.
    void OlderGatewayNew(SettingsListPage& gateways);
    void OlderGatewayEdit(SettingsListPage& gateways);
    // Enables what the switches govern, as they stand now.
    void ApplyGoverned();
    void Govern(const QString& check, const QStringList& controls, const QString& numberBox,
                const QString& defaultText);
    void Mark();
    // Enables the dynamic DNS boxes as the switch stands; a click also fills in the port.
    void ShowDynDns(bool clicked);
    // The list's rows, and filling a list.
    QList<ServerTabRow> Rows(const QString& list) const;
    void Fill(const QString& list, const QList<ServerTabRow>& rows);
    void AddRow(const QString& list, const ServerTabRow& row);

    fConfig_Main125& w_;
    ServerTabEdition edition_ = ServerTabEdition::Main125;
    // The controls, made before anything is connected to them.
    ServerTabLayout layout_;
    // The file's lines of the variables, and what each variable was written as when it was read
    // (the variables the reader corrected are not in it: they count as changed).
    QList<ServerTabTable::Line> lines_;
    ServerTabTable::Written asRead_;
    // The rows last put into the lists: a list whose page the window lacks keeps them.
    QHash<QString, QList<ServerTabRow>> shownLists_;
    // While the controls are being set from values: nothing they report is the user's.
    bool showing_ = false;
};
