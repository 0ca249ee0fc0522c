#pragma once

#include <QList>
#include <QMdiArea>

namespace platform::ui {

// The child area of a multiple-document frame. Every child window shown in it fills the area
// (maximised) and carries no frame of its own; one child is active at a time, and the host says
// so whenever the active child changes, so the frame can follow the view in front. A child
// hidden (unloaded, and deleted only later) takes its sub-window out of sight at once, so it is
// neither drawn nor activated again; the child in front is always maximised, also one that comes
// to the front because another went.
class MdiHost : public QMdiArea {
    Q_OBJECT
public:
    explicit MdiHost(QWidget* parent = nullptr);

    // Takes `child` into the area, maximised; it stays hidden until shown. Adding it again
    // does nothing. The child is deleted with its sub-window once it is destroyed or unloaded.
    void addChild(QWidget* child);
    // Shows a child (adding it first when needed), maximised, and makes it the active one.
    void showChild(QWidget* child);
    // The active child window, or nullptr.
    QWidget* activeChild() const;
    QList<QWidget*> children() const;
    bool holds(const QWidget* child) const;
    // Whether `child` is the active child of the host it stands in (true for a widget in none).
    // The whole window's activation reaches the children behind the active one too; they ask
    // this before they act on it as the child in front.
    static bool inFront(const QWidget* child);

signals:
    // The active child changed (nullptr once the last child has gone).
    void childActivated(QWidget* child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiSubWindow* frameOf(const QWidget* child) const;
    const QWidget* lastActive_ = nullptr; // compared only, never used: it may be gone
};

} // namespace platform::ui
