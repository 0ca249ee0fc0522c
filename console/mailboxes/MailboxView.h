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

// What the mailbox list, the mailbox search and the POP3 connector views share: the description
// bar over a list, the list's events, the main window's Actions menu of the view and the view's
// half of the view interface. Each view adds its columns, its rows and its commands.
//
// Places are in pixels. The description bar's top and the tops of the parts below it are
// stored once the view is set up; hiding the bar moves those parts up to where the bar began.
class MailboxView : public platform::ui::Form, public IViewWindow {
    Q_OBJECT
public:
    platform::comctl::ListView* lvUsers() const { return lvUsers_; }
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

    // The main window has brought this view to the front.
    void Form_Activate();

protected:
    struct Column {
        const char* header;
        double widthTwips;
    };
    // `menuPrefix` begins the keys of the view's Actions menu ("mnuActMbx_"), `popupFrom` names
    // the item every popup of it names.
    MailboxView(const QString& name, const QString& menuPrefix, const QString& popupFrom, QWidget* parent);

    // The list's columns, icons, sort order, grid lines and style; then the description bar
    // as the themes want it. `below` are the parts under the bar, top first (the list last);
    // `iconKey` is the bar's icon.
    void SetUp(const QList<Column>& columns, int style, const QList<QWidget*>& below,
               const QString& iconKey = QStringLiteral("MAILBOX"));
    // The view's layout; the bar and the list here, the rest by the view.
    void LayOut();
    virtual void LayOutMore() {}
    virtual void DescriptionBarChanged(bool /*visible*/) {}
    // Opens the Actions menu at the selected row (the context-menu key) or at the mouse pointer.
    void OpenActionMenu(bool atCursor);
    // Whether the key's popup brings the menu up to date first.
    bool updateMenuOnKey_ = true;

    // The view still loaded: false once a disconnect has closed it while a call waited.
    static bool Alive(const QPointer<MailboxView>& view);
    // Shows or hides, enables or disables an item of the view's Actions menu.
    void SetMenuItem(const QString& suffix, bool visible, bool enabled = true) const;

    // Selects the first row and scrolls it into view, when there is one.
    void SelectFirstRow();

    int securityContext_ = 0;

    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ColumnClick(int column);

    QString menuPrefix_;
    QString popupFrom_;
    platform::comctl::ListView* lvUsers_;
    QWidget* Banner_;
    QLabel* imgGroup_;
    QLabel* lblCaption_;
    QLabel* lblDescription_;
    QFrame* Line1_[3];
    QList<QWidget*> below_;
    QList<int> storedTops_;
};
