#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

// A design-time property page of a custom control: it shows the properties of the first of
// the selected controls, marks itself changed when the user edits, and writes the edits back
// when applied.
class PropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPage(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return caption_; }

    // The controls the page edits; setting them calls selectionChanged().
    void setSelectedControls(const QList<QWidget*>& controls);
    QList<QWidget*> selectedControls() const;

    bool changed() const { return changed_; }
    void setChanged(bool changed);

    // Writes the page into the selected controls and clears the changed mark.
    void apply();

signals:
    void changedChanged(bool changed);

protected:
    virtual void selectionChanged() = 0;
    virtual void applyChanges() = 0;

private:
    QString caption_;
    QList<QPointer<QWidget>> selected_;
    bool changed_ = false;
};

} // namespace platform::ui
