#pragma once

#include "ISubclasser.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class QWidget;

// Lets an object watch and answer chosen messages of any window of the program, before the
// window's own handling, after it, or both, without the window's class knowing. Each attached
// window gets an event filter with two tables of up to 32 message numbers (event types), one
// for before and one for after; -1 stands for every message.
//
// Detaching is safe from inside a message of the window: the filter stays in place, passing
// everything through, until no call into the window's own handling is pending, and goes then.
//
// Misuse is written to the event log and shown in a box; the fatal kinds end the program.
class Subclasser : public QObject {
    Q_OBJECT
public:
    static constexpr int MSG_ENTRIES = 32;
    static constexpr int ALL_MESSAGES = -1;
    enum When { MSG_BEFORE = 1, MSG_AFTER = 2, MSG_BEFORE_AND_AFTER = 3 };

    // `fatalEnd` ends the program after a fatal misuse (tests give one that only records).
    explicit Subclasser(std::function<void()> fatalEnd = {});
    ~Subclasser() override;

    // Attaches a window with both tables empty. The owner is not kept alive by this.
    bool Subclass(QWidget* lng_hWnd, ISubclasser* oOwner);
    void Terminate();
    void UnSubclass(QWidget* lng_hWnd);
    void AddMsg(QWidget* lng_hWnd, int uMsg, int When);
    void DelMsg(QWidget* lng_hWnd, int uMsg, int When);
    // The window's own handling of a message, for an owner that wants it from inside a
    // before-call; 1 when the window's event() took the event, else 0.
    long CallOrigWndProc(QWidget* lng_hWnd, QEvent* event);

    bool isSubclassed(const QWidget* w) const;

private:
    class Hook;
    Hook* map(QWidget* w); // the window lookup ("zMap_hWnd")
    void report(const QString& routine, const QString& message, bool fatal);
    void zAddMsg(Hook* h, int uMsg, bool before);
    void zDelMsg(Hook* h, int uMsg, bool before);

    std::function<void()> fatalEnd_;
    std::optional<QList<Hook*>> registry_;
};
