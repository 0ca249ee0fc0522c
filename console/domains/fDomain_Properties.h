#pragma once

#include "console/foundation/ServerResult.h"
#include "console/foundation/StaleEntry.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QTimer>
#include <memory>

class CustomActionList;
class CustomActionStore;
namespace DialogKit {
class BannerStrip;
}
class QLabel;
class QPushButton;
class RowMenu;

namespace platform::comctl {
class ListView;
class PopupMenu;
class TabStrip;
} // namespace platform::comctl
namespace platform::ui {
class PictureBox;
}

// The properties of one domain: its aliases, changed on the server at once, and its custom
// actions (the domain's "mailproc.tab"), stored when the window closes through Close or Esc.
class fDomain_Properties : public platform::ui::Form {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fDomain_Properties"};

    explicit fDomain_Properties(QWidget* parent = nullptr);
    ~fDomain_Properties() override;

    // sDomain: the domain list's row key (list-key form), kept as it is for every server call.
    // lCurrentTab: 0 "Aliases", 1 "Custom Actions". Returns when the window has closed, or at
    // once when the custom actions cannot be loaded.
    void GetDomainProperties(const QString& sDomain, qint32 lCurrentTab);

    // An address literal: "[" four numbers 0 to 255 joined by "." "]".
    static bool IsBracketedIPAddress(const QString& text);

    void LoadAliases();
    // The rows from the domain's aliases as the console last read them, `selected` (a row key)
    // selected, or else the first row.
    void ShowAliases(const QString& selected);
    // ShowAliases after an act whose check (`verdict`) read the aliases, unless that read failed.
    void ShowReadAliases(StaleEntry::Verdict verdict, const QString& selected);
    // False, with the rows as they were, when the file could not be read.
    bool LoadActions();
    void NewAlias();
    void EditAlias();
    void DeleteAliases();
    // The Close button.
    void CloseWindow();

    DialogKit::BannerStrip* banner() const { return banner_; }
    platform::comctl::TabStrip* tcProperties() const { return tcProperties_; }
    QWidget* pbAliases() const { return pbAliases_; }
    QWidget* pbActions() const { return pbActions_; }
    platform::comctl::ListView* lvDomAliases() const { return lvDomAliases_; }
    QPushButton* cmdDomAliasAdd() const { return cmdDomAliasAdd_; }
    QPushButton* cmdDomAliasEdit() const { return cmdDomAliasEdit_; }
    QPushButton* cmdDomAliasDelete() const { return cmdDomAliasDelete_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    platform::comctl::PopupMenu* mnuDomAlias() const;
    CustomActionList* actions() const { return actions_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The final result of a facade call; on Lost the window closes and false comes back.
    bool Proceed(ServerResult result);
    QString ActionsPath() const;
    bool RemoveDomainAlias(const QString& aliasKey);
    // Reads the alias of the row under `aliasKey` again before it is removed or renamed: the
    // server removes a domain alias by its name, whichever domain has it by then. A verdict
    // other than Act or Gone stops the act; on Changed the row has gone.
    StaleEntry::Verdict StillOurs(const QString& aliasKey, const QString& unsent);
    bool AddAliasRow(QString alias);
    // Stores the custom actions when they differ from what the server holds, after reading the
    // file again and, when it changed on the server since it was loaded, asking; true when the
    // window may close.
    bool StoreActions();
    void TabSwitch();
    void PlacePanels();

    DialogKit::BannerStrip* banner_;
    platform::comctl::TabStrip* tcProperties_;
    QWidget* pbAliases_;
    QWidget* pbActions_;
    platform::comctl::ListView* lvDomAliases_;
    QPushButton* cmdDomAliasAdd_;
    QPushButton* cmdDomAliasEdit_;
    QPushButton* cmdDomAliasDelete_;
    platform::ui::PictureBox* pbIconDomain_;
    platform::ui::PictureBox* pbIconAction_;
    CustomActionList* actions_;
    std::unique_ptr<CustomActionStore> actionStore_; // Close's store, measured against the last load
    QPushButton* cmdCancel_;
    std::unique_ptr<RowMenu> mnuDomAlias_;
    QTimer tmrXPTheme_;
    QString domain_;
    bool lost_ = false; // the connection went during a call: the window closes, nothing more is sent
};
