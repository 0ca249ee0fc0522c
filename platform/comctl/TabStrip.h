#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QTabBar;

namespace platform::comctl {

// A row of tabs above a framed area. The tab strip holds no pages: the window places its
// panels in clientArea() and shows the one of the selected tab when tabClick arrives.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Adds a tab at the end and returns its index (from 0).
    int addTab(const QString& key, const QString& caption);
    int count() const;
    QString key(int index) const;
    QString caption(int index) const;
    int indexOf(const QString& key) const; // -1 when missing

    int selectedIndex() const;
    QString selectedKey() const { return key(selectedIndex()); }
    void setSelectedIndex(int index);
    void setSelectedKey(const QString& key) { setSelectedIndex(indexOf(key)); }

    // The area under the tabs, inside the frame, in the parent's coordinates.
    QRect clientArea() const;

    QTabBar* tabBar() const { return bar_; }

signals:
    // The selected tab changed, by a click or by the program.
    void tabClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QTabBar* bar_;
};

} // namespace platform::comctl
