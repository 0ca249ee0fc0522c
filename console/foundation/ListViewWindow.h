#pragma once

#include "console/foundation/IViewWindow.h"
#include "platform/ui/Form.h"

#include <QList>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;

namespace platform::comctl {
class ListView;
}

// A view of the main window that is a list: the description bar over the list, the list's keys
// (Enter opens, Delete deletes, the context-menu key pops the Actions menu up at the selected
// row), the right button's popup, sorting by a column, and the view's half of the view
// interface. Each view (the domain, custom domain, mailbox, search, POP3 connector and frozen
// message views) adds its columns, its rows and its commands.
//
// Places are in pixels. The description bar's top and the tops of the parts below it are
// stored once the view is set up; hiding the bar moves those parts up to where the bar began.
class ListViewWindow : public platform::ui::Form, public IViewWindow {
    Q_OBJECT
public:
    platform::comctl::ListView* List() const override { return list_; }
    QWidget* Banner() const { return Banner_; }
    QLabel* lblCaption() const { return lblCaption_; }
    QLabel* lblDescription() const { return lblDescription_; }
    QFrame* Line1(int index) const { return Line1_[index]; }

    bool DescriptionBar() const override;
    void setDescriptionBar(bool visible) override;
    bool ViewLarge() const override { return true; }
    bool ViewSmall() const override { return true; }
    bool ViewDetails() const override { return true; }
    bool ViewList() const override { return true; }
    int ListCount() const override;
    int ListStyle() const override;
    void setListStyle(int style) override;
    int SecurityContext() const override { return securityContext_; }
    // Fills the rows again from what was fetched when they no longer show what the preferences
    // say (FollowsPreferences).
    void ShownAgain() override;

    // The main window has become active: this view reports itself as the current one when it is
    // the view in front (not when it is only loaded behind another).
    void Form_Activate();

    // Where a popup menu opens for the selected row of `list` (the context-menu key): a little
    // below and right of the row's corner, by the list's style; the row is scrolled into view.
    // False without a selected row.
    static bool SelectedRowPoint(platform::comctl::ListView* list, int style, QPoint& at);

protected:
    struct Column {
        const char* header;
        double widthTwips;
    };
    // The list is named `listName`; `menuPrefix` begins the keys of the view's Actions menu
    // ("mnuActMbx_"), `popupFrom` names the item every popup of it names.
    ListViewWindow(const QString& name, const QString& listName, const QString& menuPrefix,
                   const QString& popupFrom, QWidget* parent);

    // The list's columns, icons, sort order, grid lines and style (0 to 3; any other keeps the
    // list's); then the description bar as the themes want it. `below` are the parts under the
    // bar, top first (the list last); `iconKey` is the bar's icon.
    void SetUp(const QList<Column>& columns, int style, const QList<QWidget*>& below,
               const QString& iconKey = QStringLiteral("MAILBOX"));
    // The bar's two lines; a line longer than its label ends in an ellipsis, whole in its tooltip.
    void setBannerText(const QString& caption, const QString& description);
    // The view's layout; the bar and the list here, the rest by the view.
    void LayOut();
    virtual void LayOutMore() {}
    virtual void DescriptionBarChanged(bool /*visible*/) {}
    // Opens the Actions menu at the selected row (the context-menu key) or at the mouse pointer.
    void OpenActionMenu(bool atCursor);
    // Whether the key's popup brings the menu up to date first.
    bool updateMenuOnKey_ = true;
    // Whether the rows and their icons follow the icon preference (transparent or flattened)
    // rather than always taking the transparent ones.
    bool followAlphaIcons_ = false;
    // Whether the column sorted by also takes the highlight (with the newer common controls).
    bool highlightSortColumn_ = true;

    // Shows or hides, enables or disables an item of the view's Actions menu.
    void setMenuItem(const QString& suffix, bool visible, bool enabled = true) const;

    // Selects the first row and scrolls it into view, when there is one.
    void SelectFirstRow();

    int securityContext_ = 0;
    // Whether the rows show what the preferences now say; a view whose rows follow a preference
    // (its extra information) tells.
    virtual bool FollowsPreferences() const { return true; }

    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ColumnClick(int column);

    QString menuPrefix_;
    QString popupFrom_;
    platform::comctl::ListView* list_;
    QWidget* Banner_;
    QLabel* imgGroup_;
    QLabel* lblCaption_;
    QLabel* lblDescription_;
    QFrame* Line1_[3];
    QList<QWidget*> below_;
    QList<int> storedTops_;
};
