#pragma once

#include "platform/comctl/ImageList.h"

#include <QPointer>
#include <QString>
#include <QToolBar>
#include <memory>
#include <vector>

class QAction;
class QToolButton;

namespace platform::comctl {

class Toolbar;

enum class ButtonStyle { Default, DropDown, Separator };

// One button of a Toolbar, owned by it.
class ToolbarButton {
public:
    ToolbarButton(const ToolbarButton&) = delete;
    ToolbarButton& operator=(const ToolbarButton&) = delete;

    int index() const { return index_; }
    QString key() const { return key_; }
    ButtonStyle style() const { return style_; }
    QString caption() const;
    QString toolTip() const;
    void setCaption(const QString& caption);
    void setToolTip(const QString& tip);
    int image() const { return image_; }
    void setImage(int index);
    bool isVisible() const;
    void setVisible(bool on);
    bool isEnabled() const;
    void setEnabled(bool on);
    // The Qt button (nullptr for a separator), for tests and focus.
    QToolButton* widget() const { return button_; }

private:
    friend class Toolbar;
    ToolbarButton(Toolbar* bar, int index, const QString& key, ButtonStyle style)
        : bar_(bar), index_(index), key_(key), style_(style) {}
    Toolbar* bar_;
    int index_;
    QString key_;
    ButtonStyle style_;
    int image_ = -1;
    bool enabled_ = true; // a hidden action reads as disabled; the button keeps its own state
    QAction* action_ = nullptr;
    QToolButton* button_ = nullptr;
};

// A toolbar of keyed buttons (numbered from 0 in the order added, separators included).
// A button with a caption shows it beside its image; one without is an image with a tooltip.
// A drop-down button reports its arrow apart from its face. A disabled button shows its image
// greyed and faded, so even a grey image looks disabled only when it is.
class Toolbar : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar(QWidget* parent = nullptr);
    ~Toolbar() override;

    // The images of the buttons; the toolbar takes the list's icon size.
    void setImageList(ImageList* list);
    ImageList* imageList() const { return images_; }

    ToolbarButton* addButton(const QString& key, const QString& caption, const QString& toolTip = QString(),
                             int image = -1, ButtonStyle style = ButtonStyle::Default);
    int buttonCount() const { return int(buttons_.size()); }
    ToolbarButton* button(int index) const;
    ToolbarButton* button(const QString& key) const;

signals:
    void buttonClick(int index);
    void buttonDropDown(int index);

protected:
    // The disabled images follow the style and the palette.
    void changeEvent(QEvent* event) override;

private:
    friend class ToolbarButton;
    // The image at `index` of the list, with its disabled form; null without one.
    QIcon buttonIcon(int index) const;
    QPointer<ImageList> images_;
    std::vector<std::unique_ptr<ToolbarButton>> buttons_;
};

} // namespace platform::comctl
