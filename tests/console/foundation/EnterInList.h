#pragma once

#include <QAbstractItemView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace twtest {

// Presses `key` in `list` as a user would: its window the active one and the focus in the list.
inline void PressInList(QWidget* window, QAbstractItemView* list, Qt::Key key = Qt::Key_Return) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    list->setFocus();
    QTest::keyClick(list, key);
}

// Presses `key` in `list` of `dialog` (PressInList); true when the dialog closed on it. A dialog
// the key left open is closed from its frame (which is Cancel), so that a failing test ends
// instead of waiting in the dialog's modal run.
inline bool EnterClosesDialog(QWidget* dialog, QAbstractItemView* list, Qt::Key key = Qt::Key_Return) {
    PressInList(dialog, list, key);
    if (!dialog->isVisible()) return true;
    dialog->close();
    return false;
}

} // namespace twtest
