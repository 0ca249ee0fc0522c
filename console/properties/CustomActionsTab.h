#pragma once

#include "AccountTab.h"

#include <memory>

class CustomActionList;
class CustomActionStore;
class PartialSave;

// The Custom Actions tab of an account's property window: the account's custom-action file as
// rows, edited in the list only and written back as a whole by Save (the window's OK) once they
// changed.
class CustomActionsTab : public AccountTab {
    Q_OBJECT
public:
    // `loadFailedText` is the window's own warning for a failed read of the file.
    CustomActionsTab(IAccountTabHost& host, QString loadFailedText, QWidget* parent = nullptr);
    ~CustomActionsTab() override;

    // Reads the file into the rows; also the menu's "&Reload", which leaves the rows as they
    // were when the read fails.
    bool Load() override;
    QPushButton* DefaultButton() const override;

    // The change Save is to send, when the rows differ from what the file holds.
    void PlanSave(PartialSave& save) const;
    // Writes the rows' lines, in list order, as the account's file when they differ from what
    // it holds, recorded in `save`: Done (also when there was nothing to write), Failed or Lost.
    // The file is read again first; when it changed on the server since it was loaded, it is
    // written only when the administrator confirms (Failed without a write when not).
    ServerResult Save(PartialSave& save);
    // The same for a save of the actions alone.
    ServerResult Save();

    CustomActionList* actions() const { return actions_; }

private:
    // The change as a save report names it, whose actions they are included.
    QString ChangeName() const;

    QString loadFailedText_;
    CustomActionList* actions_;
    std::unique_ptr<CustomActionStore> store_; // Save's store, measured against the last load
};
