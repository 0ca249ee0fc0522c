#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IMessageFilterEditor.h"
#include "console/foundation/ServerFileCheck.h"

#include <QString>

class OrderedList;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::comctl {
class ListView;
} // namespace platform::comctl
namespace platform::ui {
class PictureBox;
} // namespace platform::ui

// The editor of one message filter: its name, its description (handed back to the settings
// editor, which keeps it in filterinfo.tab) and its server filter lines in order. It reads the
// filter's file from the server's filters folder when it opens and writes it at once on OK.
// Created for one GetFilter call and unloaded by the caller.
class fConfig_MsgFilter : public EntryDialog, public IMessageFilterEditor {
    Q_OBJECT
public:
    explicit fConfig_MsgFilter(QWidget* parent = nullptr);

    bool GetFilter(QString& FileName, QString& Description) override;

    void cmdFilterNew_Click();
    void cmdFilterEdit_Click();
    void cmdFilterRemove_Click();
    void cmdUpdate_Click();

    QLabel* lblCaption() const { return lblCaption_; }
    QLabel* lblFilterName() const { return lblFilterName_; }
    QLineEdit* txtFilterName() const { return txtFilterName_; }
    QLineEdit* txtDescription() const { return txtDescription_; }
    OrderedList* filters() const { return filters_; }
    platform::comctl::ListView* lvFilters() const;
    QPushButton* cmdUpdate() const { return cmdUpdate_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    // Reads the filter's file into the list. False when a server call failed or the connection
    // went: the editor must not open on a list that does not hold the file.
    bool pLoadFilterFile(const QString& FileName);
    // A row for a line: the command (the line editor's display text, or the presentation's),
    // arguments and ignore texts, the line as its tag.
    void setRow(const QString& key, const QString& line, const QString& command);
    // Whether the file exists in the folder written to; the facade's final result.
    ServerResult FileExistsForWrite(const QString& fileName, bool& exists);

    platform::ui::PictureBox* pbIcon_;
    QLabel* lblCaption_;
    QLabel* lblFilterName_;
    QLineEdit* txtFilterName_;
    QLineEdit* txtDescription_;
    OrderedList* filters_;
    QPushButton* cmdUpdate_;
    QPushButton* cmdCancel_;
    ServerFileCheck::Content loaded_; // the filter's file as it was read (nothing: there was none)
    bool lost_ = false;
};
