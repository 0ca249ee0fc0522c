#pragma once

#include "ServerTabValues.h"
#include "SettingsPart.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class fConfig_Main125;

// One page of the settings editor: its panel (pbOption index), its key (the tree node's key and
// the caption of its hidden label), the node's text, the parent node's key (empty at the top)
// and the tag of the file it edits.
struct SettingsPage {
    int panel = 0;
    QString key;
    QString text;
    QString parent;
    QString file;
};

// The page table of the settings editor and the page areas that fill its pages.
namespace SettingsPages {

inline constexpr int PageCount = 35;
// The panels of the window: the 35 pages and the dynamic DNS page of 1.23 and older.
inline constexpr int PanelCount = 36;
inline constexpr int DynamicDnsPanel = 35;

// The 35 pages in the order of the tree (each after its parent).
const QList<SettingsPage>& TreeOrder();
// The page of a panel (the dynamic DNS page too); a default page for any other index.
const SettingsPage& OfPanel(int panel);
// The pages of an edition's tree in order: 1.23 without the hostname whitelist and the TLS
// page, "Whitelist" for the address whitelist and "Dynamic DNS" under "DNS Settings"; 1.19 to
// 1.22 also without the restricted IP handling and the post-RCPT filters.
QList<SettingsPage> TreeOf(ServerTabEdition edition);
// The page keys by panel of the editor for a server version: 35 for 1.24 and 1.25, 34 for 1.23
// and 32 for 1.19 to 1.22 (with the dynamic DNS page).
QStringList PanelKeysOf(qint32 serverVersion);

// Makes a page area's part of a new editor window. Registering a name again replaces its maker;
// an empty maker removes it. Parts are made in the order their names were first registered.
using PartMaker = std::function<std::unique_ptr<SettingsPart>(fConfig_Main125&)>;
void RegisterPart(const QString& name, PartMaker maker);
QList<PartMaker> PartMakers();

} // namespace SettingsPages
