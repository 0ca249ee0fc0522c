#pragma once

#include <QPoint>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace platform::comctl {
class ListView;
}
namespace platform::ui {
class PictureBox;
}

// The description bar of a domain view: a white band with the view's icon, caption and
// description over its list. Hidden, the list moves up to where the bar began.
class ViewBanner {
public:
    ViewBanner(QWidget* view, const QString& iconKey, const QString& caption, const QString& description);

    QWidget* widget() const { return Banner_; }

    // Places `list` under the bar (moved up with the themes) and remembers that top.
    void Attach(platform::comctl::ListView* list);
    bool isVisible() const;
    void setVisible(bool visible);
    // The bar takes the view's width and the list the rest; nothing while minimised.
    void Relayout();

    // Where the Actions menu pops up for the selected row (the context-menu key), by the list's
    // style; the row is scrolled into view. Nothing without a selected row.
    static bool SelectedRowPoint(platform::comctl::ListView* list, int style, QPoint& at);
    // The right button's popup point: the cursor, with the Actions menu's "_ViewSep" and "_View"
    // entries (of the menu keyed `actionMenu`) made visible first.
    static QPoint RightButtonPoint(const QString& actionMenu);
    // Tells the main window the view named `name` is in front, unless it already knows.
    static void ReportActivated(const QString& name);

private:
    QWidget* view_;
    QWidget* Banner_;
    QLabel* lblCaption_;
    QLabel* lblDescription_;
    platform::ui::PictureBox* imgGroup_;
    QFrame* Line1_[3];
    platform::comctl::ListView* list_ = nullptr;
    int ListTopWithBanner_ = 0;
};
