#pragma once

#include "console/foundation/IFrozenList.h"
#include "console/foundation/ListViewWindow.h"

// "Undeliverable Messages": the main window's view of the server's frozen queue, one row per
// message keyed by its file, with the count in the description bar. It reloads the queue,
// deletes or reschedules the selected messages, deletes every message with a progress window
// that can be cancelled, and opens a message's details.
class fFroz_List : public ListViewWindow, public IFrozenList {
    Q_OBJECT
public:
    explicit fFroz_List(QWidget* parent = nullptr);

    // Reloads the queue through the long-task window and refills the list; the rows stay as
    // they were when the server refuses or the connection is lost.
    Q_INVOKABLE void RefreshList();
    // Deletes or reschedules the selected messages after a question; the report counts the
    // messages the server took.
    void DeleteSelected() override;
    void Reschedule() override;
    // Deletes every message of the queue after a warning, with a progress window whose Cancel is
    // noticed before each message.
    void DeleteAll() override;
    // The details window of the selected message; the list reloads when it deleted or
    // rescheduled the message.
    void ViewSelected() override;

    void RefreshList(bool) override { RefreshList(); }
    void ShowExtra(const QString&) override {}
    void UpdateActionMenu() override;

    platform::comctl::ListView* lvMessages() const { return List(); }

private:
    // DeleteSelected and Reschedule.
    void ChangeSelected(bool remove);
    // The delete-all run; false when the connection was lost during it.
    bool pMessagesDeleteAll();
    void WriteCount();
};
