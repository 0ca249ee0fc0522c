#pragma once

#include "platform/comctl/ImageList.h"

#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <memory>
#include <vector>

class QLabel;

namespace platform::comctl {

class StatusBar;

// One panel of a StatusBar: an icon and a text, with a tooltip.
class StatusPanel {
public:
    StatusPanel(const StatusPanel&) = delete;
    StatusPanel& operator=(const StatusPanel&) = delete;

    int index() const { return index_; }
    QString key() const { return key_; }
    QString text() const;
    // Shown at once (the panel repaints when events are next processed).
    void setText(const QString& text);
    QString toolTip() const;
    void setToolTip(const QString& tip);
    int icon() const { return icon_; }
    void setIcon(int index); // -1: none
    QWidget* widget() const { return box_; }

private:
    friend class StatusBar;
    StatusPanel(StatusBar* bar, int index, const QString& key) : bar_(bar), index_(index), key_(key) {}
    StatusBar* bar_;
    int index_;
    QString key_;
    int icon_ = -1;
    QWidget* box_ = nullptr;
    QLabel* image_ = nullptr;
    QLabel* label_ = nullptr;
};

// A status bar of keyed panels (numbered from 0), left to right in the order added; a
// spring panel takes the free width.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    void setImageList(ImageList* list);
    ImageList* imageList() const { return images_; }

    StatusPanel* addPanel(const QString& key, const QString& text = QString(), int minWidthPixels = 0,
                          bool spring = false);
    int panelCount() const { return int(panels_.size()); }
    StatusPanel* panel(int index) const;
    StatusPanel* panel(const QString& key) const;

signals:
    void panelClick(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class StatusPanel;
    QPointer<ImageList> images_;
    std::vector<std::unique_ptr<StatusPanel>> panels_;
};

} // namespace platform::comctl
