#pragma once

#include "ServerTabValues.h"
#include "ServerTable.h"
#include "SettingsChecks.h"
#include "SettingsFiles.h"
#include "SettingsIo.h"
#include "SettingsPages.h"
#include "SettingsPart.h"
#include "console/foundation/IUnsavedChanges.h"
#include "platform/ui/Form.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class PartialSave;
class QGroupBox;
class QLabel;
class QPushButton;

namespace platform::comctl {
class TreeNode;
class TreeView;
} // namespace platform::comctl

// The server settings editor: a tree of pages beside the page on view, OK and Cancel. It comes in
// four editions, one per group of server versions, each with its own form name, caption, pages,
// files and checks: fConfig_Main125 (1.25, 35 pages), fConfig_Main124 (1.24, 35 pages),
// fConfig_Main123 (1.23, 34 pages) and fConfig_Main (1.19 to 1.22, 32 pages). It reads a page's file from the
// server the first time the page is shown, keeps the changes of every file in its pages, and on OK checks
// them and writes the changed files in a fixed order. The pages' controls come from the page areas
// (SettingsPages), the reading and writing of each file from the handlers they register (SettingsFiles).
//
// Only one settings editor of any edition is open at a time: opening a second brings the first
// to the front and the second goes away without reading anything.
class fConfig_Main125 : public platform::ui::Form, public IUnsavedChanges {
    Q_OBJECT
public:
    explicit fConfig_Main125(QWidget* parent = nullptr);
    explicit fConfig_Main125(ServerTabEdition edition, QWidget* parent = nullptr);
    ~fConfig_Main125() override;

    // The edition, its form name and the server version it stands for (122 for 1.19 to 1.22).
    ServerTabEdition Edition() const { return edition_; }
    static QString FormNameOf(ServerTabEdition edition);
    static qint32 VersionOf(ServerTabEdition edition);
    // The edition's files in save order and its pages in tree order.
    const QStringList& Tags() const { return tags_; }
    QStringList PageKeys() const;

    // --- The file model ---------------------------------------------------------------------
    // Reads the file of a tag (compared in lower case; another name reads nothing) and fills its
    // pages. Nothing is read while another server operation runs; the file then stays as it was.
    void pConfigLoad(const QString& tag);
    // True once the tag's file has been read from the server.
    bool pConfigIsLoaded(const QString& tag) const;
    ReadState ReadStateOf(const QString& tag) const;
    // True when any file has changes not yet on the server.
    bool pConfigIsModified() const;
    bool IsModified(const QString& tag) const;
    // Marks the tag's file changed; the page areas call it from their handlers (their control
    // handlers only while IsLoading is false).
    void MarkModified(const QString& tag);
    // True while a file is being read into the pages.
    bool IsLoading() const { return loading_; }
    // Runs the files' checks in save order; false when one refused (it has shown its page and
    // its message).
    bool pConfigValidate();
    // Writes every changed file in save order and returns the tags that did not reach the
    // server. Each is read again first: one changed on the server since it was read is written
    // only when the administrator confirms, and one they keep is also put in `declined`. A file
    // that was saved is no longer marked changed; after a lost connection nothing more is sent.
    // `save`, when given, records each file planned and what became of it.
    QStringList pConfigUpdate(PartialSave* save = nullptr, QStringList* declined = nullptr);
    // Selects the page's node, reads its file when that is still to be done and shows the page.
    void pShowPage(const QString& key);
    // Puts the node's path in front of the frame's caption: "Server - SMTP - Custom SMTP Users".
    void pPageCaption(platform::comctl::TreeNode* node);
    // "PARAM-1", "PARAM-2", ... for rows without a key of their own.
    QString pNewItemKey();
    static bool pIsValidIPAddress(const QString& text);

    // --- The checks the page areas hand their contents to ------------------------------------
    // Refuses, while ctrlaccounts.tab is changed, an emptied administrator list and a restricted
    // account whose key cannot name its level file ("ctrl-" + key + ".tab"): a plain user name.
    bool pConfigValidate_CtrlAccounts(int accountRows, const QStringList& restrictedKeys = {});
    // The checks of the server.tab pages.
    bool pConfigValidate_Server(const ServerBoxes& boxes);

    // --- Handlers -----------------------------------------------------------------------------
    void tvOptions_NodeClick();
    void cmdOk_Click();
    void cmdCancel_Click();

    // --- Controls -------------------------------------------------------------------------------
    platform::comctl::TreeView* tvOptions() const { return tvOptions_; }
    QGroupBox* fraBorder() const { return fraBorder_; }
    // The panel of page i (SettingsPages::OfPanel) and its hidden key label; nullptr for a page
    // the edition lacks.
    QWidget* pbOption(int i) const { return pbOption_.value(i); }
    QLabel* lblOption(int i) const { return lblOption_.value(i); }
    // Where a page area puts the controls of page i; disabled while the page's file is not read.
    // nullptr for a page the edition lacks: a page area makes nothing for it.
    QWidget* pageBody(int i) const { return pageBody_.value(i); }
    // The line a page shows while its file could not be read.
    QLabel* lblNotRead(int i) const { return lblNotRead_.value(i); }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    // The key of the page on view; empty before the first.
    QString CurrentPage() const { return currentPage_; }

    // The page area's part of this window of type T, or nullptr.
    template <class T> T* Part() const {
        for (const auto& part : parts_)
            if (auto* p = dynamic_cast<T*>(part.get())) return p;
        return nullptr;
    }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct FileState {
        ReadState state = ReadState::NotRead;
        bool modified = false;
        ServerTable table;
        SettingsIo::Reads reads; // what its reading took from the server, and its writes since
    };
    // The window is closed to input while the model talks to the server.
    class InputBlock;

    void BuildControls();
    void Form_Load();
    void ShowPageOf(const QString& key);
    ReadState ReadTable(const QString& tag, const SettingsFileHandlers& handlers, SettingsIo& io);
    bool Save(const QString& tag, SettingsIo& io);
    void ShowReadState(const QString& tag);
    // Unsaved changes, Cancel's question and Cancel's close, also for the console's close.
    bool HoldsUnsavedChanges() const override;
    bool AskDiscard() override;
    void Discard() override { CloseForm(); }
    void CloseForm();
    bool RaiseOtherEditor();

    platform::comctl::TreeView* tvOptions_ = nullptr;
    QGroupBox* fraBorder_ = nullptr;
    QList<QWidget*> pbOption_;
    QList<QLabel*> lblOption_;
    QList<QWidget*> pageBody_;
    QList<QLabel*> lblNotRead_;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;

    ServerTabEdition edition_ = ServerTabEdition::Main125;
    QStringList tags_;
    QList<SettingsPage> pages_;
    QHash<QString, FileState> files_;
    std::vector<std::unique_ptr<SettingsPart>> parts_;
    bool loading_ = false;
    int talking_ = 0; // server calls under way
    qint32 keyCounter_ = 0;
    bool selecting_ = false;
    bool duplicate_ = false;
    QString currentPage_;
};
