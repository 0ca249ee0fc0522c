/*
 * Gives a bar button its place in a tree and its link to the control that shows it. Setters for
 * what is drawn store the value first, then look for the control and ask it to redraw. Children
 * live in a collection created on demand, and a button finds its own place by searching its
 * parent's collection. Selection is not stored here: it is read from and written to the control.
 */
#include "OBButton.h"

#include "IOBControl.h"
#include "OBButtons.h"
#include "platform/com/ComError.h"

OBButton::OBButton() = default;
OBButton::~OBButton() = default;

void OBButton::refreshControl() const {
    // A redraw request never fails its caller.
    try {
        if (IOBControl* c = Control()) c->RefreshControl();
    } catch (...) {
    }
}

// Climbs the parent links, so only the topmost button's handler is asked. The result starts as
// null and stays so when no handler is set, which lets a detached button be filled in without
// redraws.
IOBControl* OBButton::Control() const {
    if (auto p = Parent()) return p->Control();
    IOBControl* control = nullptr;
    if (GetControl) GetControl(control);
    return control;
}

void OBButton::setCaption(const QString& v) {
    caption_ = v;
    refreshControl();
}

void OBButton::setEnabled(bool v) {
    enabled_ = v;
    refreshControl();
}

void OBButton::setVisible(bool v) {
    visible_ = v;
    refreshControl();
}

void OBButton::setLargeIcon(const platform::ui::OlePicturePtr& v) {
    largeIcon_ = v;
    refreshControl();
}

void OBButton::setSmallIcon(const platform::ui::OlePicturePtr& v) {
    smallIcon_ = v;
    refreshControl();
}

void OBButton::setIconsType(qint32 v) {
    iconsType_ = v;
    try {
        if (IOBControl* c = Control()) {
            // Metrics are recalculated before the redraw is requested; the other setters request
            // only the redraw.
            c->pCalcMetrics();
            c->RefreshControl();
        }
    } catch (...) {
    }
}

std::shared_ptr<OBButtons> OBButton::GroupItems() {
    if (!groupItems_) {
        // Children are one class below their owner: root 2 gives groups 1, group 1 gives items 0.
        auto items = std::make_shared<OBButtons>();
        // An item's children are never shown, so they stay items.
        items->setFrChildClass(class_ == 1 || class_ == 2 ? class_ - 1 : 0);
        items->setFrOwner(shared_from_this());
        groupItems_ = items;
    }
    return groupItems_;
}

void OBButton::frReleaseGroupItems() {
    groupItems_.reset();
}

// A parent without a collection gives 1, and a button its parent does not list gives the count
// plus one.
qint32 OBButton::Index() const {
    const auto p = Parent();
    if (!p) return 0;
    const auto items = p->frGroupItems();
    if (!items) return 1;
    const auto all = items->NewEnum();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].get() == this) return qint32(i + 1);
    return qint32(all.size() + 1);
}

qint32 OBButton::Position() const {
    const auto p = Parent();
    if (!p) return 0;
    qint32 pos = 1;
    if (const auto items = p->frGroupItems()) {
        // With a visible and a hidden button ahead of this one, Index is 3 but Position is 2.
        for (const auto& b : items->NewEnum()) {
            if (b.get() == this) break;
            if (b->Visible()) ++pos;
        }
    }
    return pos;
}

void OBButton::setKey(const QString& v) {
    const auto p = Parent();
    const auto items = p ? p->frGroupItems() : nullptr;
    if (!items) {
        key_ = v;
        return;
    }
    // The collection refuses a second entry with one key: ask first, so a clash leaves the
    // button where it was instead of dropping it.
    if (!v.isEmpty() && items->keyTaken(v, this))
        throw platform::com::ComError(
            platform::com::err::KeyAlreadyAssociated,
            platform::com::RuntimeErrorText(platform::com::err::KeyAlreadyAssociated),
            QStringLiteral("OBButton.Key"));
    // The collection keeps its own copy of the key, so the entry must be replaced. frAdd reads the
    // new key from the button, and the place must be read before the removal.
    key_ = v;
    const qint32 place = Index();
    items->frRemove(place);
    items->frAdd(shared_from_this(), place);
}

bool OBButton::Selected() const {
    IOBControl* c = Control();
    if (!c) return false;
    switch (class_) {
    case 0:
        return c->SelectedItem().get() == this;
    case 1:
        return c->SelectedGroup().get() == this;
    case 2:
        return true;
    default:
        return false;
    }
}

void OBButton::setSelected(bool v) {
    IOBControl* c = Control();
    if (!c) return;
    const auto p = Parent();
    if (v) {
        // The parent goes first, so an item's group is selected before the item.
        if (p) p->setSelected(true);
        if (class_ == 0)
            c->setSelectedItem(shared_from_this());
        else if (class_ == 1)
            c->setSelectedGroup(shared_from_this());
        return;
    }
    // Deselecting means selecting the parent's first child, which may be this same button.
    if (!p) return;
    const auto items = p->frGroupItems();
    if (items && items->Count() > 0) items->Item(1)->setSelected(true);
}
