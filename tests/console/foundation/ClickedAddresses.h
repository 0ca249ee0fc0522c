#pragma once

#include "console/foundation/ctxIPAddress.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

// Addresses as an administrator types them into an address box that shows 0.0.0.0: a click into
// one of its parts, then the keys, each to the box that has the focus. A whole address comes out
// as typed whichever part was clicked; a part or two typed after a click go where they were typed.
namespace clickedaddress {

struct Typing {
    int part; // the part clicked, 0 to 3 from the left
    const char* keys;
    const char* address; // what the box holds afterwards
};

// Each address differs from the others, so that a list can take every one of them.
inline constexpr Typing Typings[] = {
    {0, "192.168.10.0", "192.168.10.0"},
    {0, "10.100.1.200", "10.100.1.200"},
    {0, "172.16.254.1", "172.16.254.1"},
    {1, "192.168.20.0", "192.168.20.0"},
    {2, "10.100.2.200", "10.100.2.200"},
    {3, "172.16.254.3", "172.16.254.3"},
    // The third part moves on by its three digits, and its "." stays in the fourth.
    {3, "1.100.200.5", "1.100.200.5"},
    // One part replaces what the clicked part showed.
    {2, "7", "0.0.7.0"},
    // Two parts from the last: "." goes on from the last part to the first.
    {3, "25.1", "1.0.0.25"},
    // Three parts and no fourth begun stay where they were typed.
    {1, "255.255.0", "0.255.255.0"},
};

// Clicks into the middle of a part of `box` and types `keys`, the box's window active as it is
// when the user works in it.
inline void ClickAndType(ctxIPAddress* box, int part, const char* keys) {
    QWidget* window = box->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    QLineEdit* target = box->txtIP(part);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), target) << "the click did not bring the focus";
    for (const char* key = keys; *key; ++key) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(box->isAncestorOf(focused)) << "the focus left the box before " << key;
        QTest::keyClick(focused, *key);
    }
}

} // namespace clickedaddress
