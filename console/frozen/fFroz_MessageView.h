#pragma once

#include "SystemImageList.h"
#include "cvmime10/IMessage.h"
#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform::browser {
class WebBrowser;
}
namespace platform::comctl {
class ImageList;
class ListView;
class PopupMenu;
} // namespace platform::comctl

// "Message - <id>": a parsed frozen message as a mail reader shows it: five header fields, the
// HTML body (or a plain one holding "<html>") as a page or else the plain text in a fixed-pitch
// font, and the attached files with their icons. The page is shown strictly: mail from outside
// runs no script, loads nothing and follows no link. Save Message writes the message text as it
// came. Each attachment action opens a fresh attachment window that stays loaded and hidden
// after it, with whatever file it wrote, until the console unloads its windows.
class fFroz_MessageView : public platform::ui::Form {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fFroz_MessageView"};

    explicit fFroz_MessageView(QWidget* parent = nullptr);
    ~fFroz_MessageView() override;

    // Fills the window from the parsed message (owned by the caller) and shows it modally until
    // Close.
    void ViewMessage(const QString& id, const cvmime10::MessagePtr& message);

    // The open-or-save dialog of the selected attachment; nothing without a selected row.
    void pAttachmentView();

    // The page file the HTML body goes to; it lives as long as the window.
    QString PageFile() const { return pageFile_; }

    QLabel* lblValFrom() const { return lblValFrom_; }
    QLabel* lblValTo() const { return lblValTo_; }
    QLabel* lblValCC() const { return lblValCC_; }
    QLabel* lblValSent() const { return lblValSent_; }
    QLabel* lblValSubject() const { return lblValSubject_; }
    QPlainTextEdit* msgPlain() const { return msgPlain_; }
    platform::browser::WebBrowser* MsgHTML() const { return MsgHTML_; }
    platform::comctl::ListView* lvFiles() const { return lvFiles_; }
    platform::comctl::PopupMenu* mnuAttach() const { return mnuAttach_; }
    platform::comctl::ImageList* iml16() const { return iml16_; }
    QPushButton* cmdSave() const { return cmdSave_; }
    QPushButton* cmdClose() const { return cmdClose_; }

private:
    void pIconAdd(const QString& key);
    bool pIconExists(const QString& key) const;
    void pAttachmentAdd(const QString& fileName);
    void pAttachmentOpen();
    void pAttachmentSave();
    void pAttachmentProperties();
    void mnuAttach_Click(int index);
    void cmdSave_Click();
    // The attachment of the selected row in the kept message; nothing without either.
    cvmime10::FilePtr SelectedFile() const;
    void ShowPage(const QByteArray& page);

    QLabel* lblValFrom_;
    QLabel* lblValTo_;
    QLabel* lblValCC_;
    QLabel* lblValSent_;
    QLabel* lblValSubject_;
    QPlainTextEdit* msgPlain_;
    platform::browser::WebBrowser* MsgHTML_;
    platform::comctl::ListView* lvFiles_;
    platform::comctl::ImageList* iml16_;
    platform::comctl::ImageList* iml32_;
    platform::comctl::PopupMenu* mnuAttach_;
    QPushButton* cmdSave_;
    QPushButton* cmdClose_;
    SystemImageList small_;
    SystemImageList large_;
    QString id_;
    QString pageFile_;
    cvmime10::MessagePtr message_;
};
