#pragma once

#include "platform/ui/OlePicture.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class IOBControl;
class OBButtons;

// One button of the bar: the invisible root (Class 2), a group (1) or an item (0). A button
// owns its children (GroupItems); Parent is a back link only. Buttons are held by
// shared_ptr; the host keeps references, the collections own them.
class OBButton : public std::enable_shared_from_this<OBButton> {
public:
    OBButton();
    ~OBButton();
    OBButton(const OBButton&) = delete;
    OBButton& operator=(const OBButton&) = delete;

    QString Caption() const { return caption_; }
    void setCaption(const QString& v);
    qint32 Class() const { return class_; }
    void setClass(qint32 v) { class_ = v; }
    // The bar that shows the tree, found through the root; null when nobody answers.
    IOBControl* Control() const;
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v);
    // Created on first use.
    std::shared_ptr<OBButtons> GroupItems();
    qint32 IconsType() const { return iconsType_; }
    void setIconsType(qint32 v);
    // 1-based place in the parent's collection; 0 without a parent.
    qint32 Index() const;
    QString Key() const { return key_; }
    // Re-keys the button at its place; a key a sibling holds raises 457 and changes nothing.
    void setKey(const QString& v);
    platform::ui::OlePicturePtr LargeIcon() const { return largeIcon_; }
    void setLargeIcon(const platform::ui::OlePicturePtr& v);
    std::shared_ptr<OBButton> Parent() const { return parent_.lock(); }
    // 1 plus the visible buttons before this one; 0 without a parent.
    qint32 Position() const;
    bool Selected() const;
    void setSelected(bool v);
    platform::ui::OlePicturePtr SmallIcon() const { return smallIcon_; }
    void setSmallIcon(const platform::ui::OlePicturePtr& v);
    // Plain values are copies; an object reference (a pointer type) is kept as it is.
    QVariant Tag() const { return tag_; }
    void setTag(const QVariant& v) { tag_ = v; }
    QString ToolTipText() const { return toolTipText_; }
    void setToolTipText(const QString& v) { toolTipText_ = v; }
    bool Visible() const { return visible_; }
    void setVisible(bool v);

    // The root asks its control through this handler; it fills the argument in.
    std::function<void(IOBControl*& control)> GetControl;

    // Used by the bar's own classes only.
    void frKey(const QString& v) { key_ = v; }
    std::shared_ptr<OBButtons> frGroupItems() const { return groupItems_; }
    void frReleaseGroupItems();
    void frParent(const std::shared_ptr<OBButton>& parent) { parent_ = parent; }

private:
    void refreshControl() const;

    std::weak_ptr<OBButton> parent_;
    std::shared_ptr<OBButtons> groupItems_;
    platform::ui::OlePicturePtr largeIcon_;
    platform::ui::OlePicturePtr smallIcon_;
    QVariant tag_;
    qint32 class_ = 0;
    qint32 iconsType_ = 0;
    QString caption_;
    QString key_;
    QString toolTipText_;
    bool enabled_ = false;
    bool visible_ = false;
};

using OBButtonPtr = std::shared_ptr<OBButton>;
