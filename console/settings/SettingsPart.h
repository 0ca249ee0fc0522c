#pragma once

#include <QtGlobal>

// A page area's share of the settings editor window (the server.tab boxes, a list page, ...):
// made when the window is, it adds its controls to its pages' bodies and is told at the opening
// steps that concern it. The window owns it and releases it when it unloads.
class SettingsPart {
public:
    virtual ~SettingsPart() = default;
    // Enables or disables what depends on the connected server's version.
    virtual void ApplyServerVersion(qint32 serverVersion) { Q_UNUSED(serverVersion); }
    // Creates the popup menus of its lists.
    virtual void CreateMenus() {}
    // Sets up the columns and settings of its lists.
    virtual void SetUpLists() {}
    // The window unloads: releases the popup menus.
    virtual void ReleaseMenus() {}
};
