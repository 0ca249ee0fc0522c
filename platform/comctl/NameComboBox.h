#pragma once

#include <QComboBox>

namespace platform::comctl {

// A drop-down list of names the server holds (the domains of a dialog). It is as wide as its
// longest name up to the widest whole name (half the screen), so a dialog never outgrows its
// screen for a long name. A longer name shows shortened in the middle, in the box and in the
// open list, which grows no wider than the screen; the box's tip is then the whole name chosen,
// and a long entry's tip in the open list its whole name, both wrapped within the screen. The
// names themselves (currentText, itemText) stay whole.
class NameComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit NameComboBox(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the name chosen shows shortened in the box.
    bool currentShortened() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The room the box gives the chosen name at `width` pixels.
    int textRoom(int width) const;
    // Gives each entry longer than the box can show at its widest its whole name as its tip.
    void markLongEntries(int first, int last);
    void updateTip();
    void keepToScreen();
};

} // namespace platform::comctl
