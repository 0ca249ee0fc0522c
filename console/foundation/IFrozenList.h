#pragma once

// The frozen-message view (fFroz_List) beside its IViewWindow members: the queue commands of the
// main window's menus.
class IFrozenList {
public:
    virtual ~IFrozenList() = default;
    // Reschedules the selected messages after a question.
    virtual void Reschedule() = 0;
    // Deletes every message of the queue after a warning.
    virtual void DeleteAll() = 0;
};
