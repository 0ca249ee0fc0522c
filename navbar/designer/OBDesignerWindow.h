#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class QPushButton;
class ctxOutlookBar;

// The window of obdesigner: one navigation bar in design mode, read from a design file (or
// new when the file does not exist yet), its property pages, and Save, which writes the bar's
// stored properties back to the file.
class OBDesignerWindow : public QWidget {
    Q_OBJECT
public:
    explicit OBDesignerWindow(QWidget* parent = nullptr);

    // False, after a box saying why, when the file holds no design.
    bool open(const QString& path);
    // The property pages, modal.
    void showPropertyPages();
    // False, after a box saying why, when the file could not be written; the old file stays.
    bool save();
    // The design as the file would hold it.
    QByteArray design() const;

    ctxOutlookBar* bar() const { return bar_; }
    QString path() const { return path_; }

protected:
    // Asks before a changed design is dropped; an unchanged one closes without a word.
    void closeEvent(QCloseEvent* event) override;

private:
    // The design once every group has its items collection, as a shown bar has: what Save
    // writes, and what tells whether anything changed.
    QByteArray settledDesign();

    QPushButton* cmdProperties_;
    QPushButton* cmdSave_;

    ctxOutlookBar* bar_;
    QString path_;
    // What the file holds; for a new design not saved yet, the new bar as it was made.
    QByteArray saved_;
};
