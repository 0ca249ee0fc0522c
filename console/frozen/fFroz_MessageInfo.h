#pragma once

#include "console/foundation/EntryDialog.h"
#include "cvmime10/IMessage.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform::comctl {
class ListView;
class TabStrip;
} // namespace platform::comctl

// "Undeliverable Message": one message of the server's frozen queue with its delivery log and
// the fields the server keeps of it. Download fetches the message (through the long-task window
// above 50000 bytes) and parses it into a fresh MIME message on a worker thread while the
// console keeps running, then lists its headers; View Message shows the parsed message. Delete
// and Reschedule act on the server and close the window. A close request acts as Close.
class fFroz_MessageInfo : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fFroz_MessageInfo"};

    explicit fFroz_MessageInfo(QWidget* parent = nullptr);

    // Loads the log and the fields of the message filed as `sMessage` and shows the window
    // modally. True when the message was deleted or rescheduled here; false when the window was
    // closed, the log could not be loaded (the window is then not shown) or the connection was lost.
    bool ViewMessage(const QString& sMessage);
    // True once a read or a change found the message removed on the server meanwhile (the user
    // has been told); the window did not open, or closed.
    bool Gone() const { return gone_; }

    // The header window of the selected header row; nothing without one.
    void pViewHeader();

    // Download, View Message, Delete, Reschedule and Close, as their buttons run them.
    void cmdDownload_Click();
    void cmdViewMessage_Click();
    void cmdDelete_Click();
    void cmdReschedule_Click();
    void cmdClose_Click();

    // The parsed message of the last download, or nothing.
    cvmime10::MessagePtr ParsedMessage() const { return parsed_; }

    QLabel* lblValFrom() const { return lblValFrom_; }
    QLabel* lblValTo() const { return lblValTo_; }
    QLabel* lblValSent() const { return lblValSent_; }
    QLabel* lblValMsgFile() const { return lblValMsgFile_; }
    QLabel* lblValLocation() const { return lblValLocation_; }
    QLabel* lblValSize() const { return lblValSize_; }
    platform::comctl::TabStrip* tcFileInfo() const { return tcFileInfo_; }
    QWidget* pbServerLog() const { return pbServerLog_; }
    QWidget* pbMessageDetails() const { return pbMessageDetails_; }
    QPlainTextEdit* txtLog() const { return txtLog_; }
    platform::comctl::ListView* lvHeaders() const { return lvHeaders_; }
    QPushButton* cmdDownload() const { return cmdDownload_; }
    QPushButton* cmdViewMessage() const { return cmdViewMessage_; }
    QPushButton* cmdReschedule() const { return cmdReschedule_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }
    QPushButton* cmdClose() const { return cmdClose_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pMessageInfoLoad();
    // Deletes (true) or reschedules the message; true when the server did. A lost connection
    // closes the window.
    bool pMessageChange(bool remove);
    void TabSwitch();
    void PlacePanels();
    // Every button but those a running download must leave alone, enabled or not.
    void setButtonsEnabled(bool enabled);

    QLabel* lblValFrom_;
    QLabel* lblValTo_;
    QLabel* lblValSent_;
    QLabel* lblValMsgFile_;
    QLabel* lblValLocation_;
    QLabel* lblValSize_;
    platform::comctl::TabStrip* tcFileInfo_;
    QWidget* pbServerLog_;
    QWidget* pbMessageDetails_;
    QPlainTextEdit* txtLog_;
    platform::comctl::ListView* lvHeaders_;
    QPushButton* cmdDownload_;
    QPushButton* cmdViewMessage_;
    QPushButton* cmdReschedule_;
    QPushButton* cmdDelete_;
    QPushButton* cmdClose_;

    QString message_;
    qint32 size_ = 0;
    cvmime10::MessagePtr parsed_;
    bool loadFailed_ = false;
    bool gone_ = false;
    bool working_ = false;
};
