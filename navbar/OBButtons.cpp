/*
 * Keeps a button's children in order, finds them by position or key, and saves and loads the whole
 * subtree. Lookups go through find, which turns a 1-based position or a key into an entry index.
 * Item and Add let their errors reach the caller, while removal, clearing and the internal frAdd
 * and frRemove trace them and return. Saving and loading recurse through each child's own
 * collection, with the property names numbered by place. Buttons point back to their owner, and
 * that link leads to the control for redraws and selection changes.
 */
#include "OBButtons.h"

#include "BagReads.h"
#include "IOBControl.h"
#include "OBButton.h"
#include "modOB_ErrorHandling.h"
#include "modOB_Globals.h"
#include "platform/com/ComError.h"

namespace {

const QString kModule = QStringLiteral("OBButtons");

void trace(const QString& procedure) {
    modOB_ErrorHandling::Trace(procedure, kModule);
}

[[noreturn]] void raise(int number, const QString& procedure) {
    platform::com::RaiseRuntimeError(number, kModule + QLatin1Char('.') + procedure);
}

// Decides whether an argument is a key or a position. A string is taken as a key even if it holds
// digits, so "2" does not mean the second button.
bool isText(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString;
}

QString n(int i) {
    return QString::number(i);
}

} // namespace

OBButtons::OBButtons() = default;
OBButtons::~OBButtons() = default;

// Keys are compared with those stored in the entries, not with the buttons' own. Positions turn
// from 1-based to 0-based: with five entries, 3 gives 2, while 0 and 6 give -1. An empty key
// matches nothing, so buttons without a key cannot be found by one.
int OBButtons::find(const QVariant& indexOrKey) const {
    if (isText(indexOrKey)) {
        const QString key = indexOrKey.toString();
        if (key.isEmpty()) return -1;
        for (qsizetype i = 0; i < entries_.size(); ++i)
            if (entries_[i].key.compare(key, Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    }
    bool ok = false;
    const qlonglong pos = indexOrKey.toLongLong(&ok);
    if (!ok || pos < 1 || pos > entries_.size()) return -1;
    return int(pos - 1);
}

bool OBButtons::keyTaken(const QString& key, const OBButton* except) const {
    const int i = find(key);
    return i >= 0 && entries_[i].button.get() != except;
}

std::shared_ptr<OBButton> OBButtons::Item(qint32 index) const {
    return Item(QVariant(index));
}

std::shared_ptr<OBButton> OBButtons::Item(const QString& key) const {
    return Item(QVariant(key));
}

std::shared_ptr<OBButton> OBButtons::Item(const QVariant& indexOrKey) const {
    const int i = find(indexOrKey);
    if (i < 0)
        raise(isText(indexOrKey) ? platform::com::err::InvalidCall : platform::com::err::SubscriptOutOfRange,
              QStringLiteral("Item"));
    return entries_[i].button;
}

std::shared_ptr<OBButton> OBButtons::ItemByPosition(qint32 pos) const {
    if (pos < 1) return nullptr;
    // Hidden buttons do not use up a count. With visible, hidden, visible and pos 2, the first
    // lowers pos to 1, the second is skipped, and the third brings it to 0 and is returned.
    for (const auto& e : entries_)
        if (e.button->Visible() && --pos == 0) return e.button;
    return nullptr;
}

// The list holds its own references, so a caller can change the collection while walking it.
QList<std::shared_ptr<OBButton>> OBButtons::NewEnum() const {
    QList<std::shared_ptr<OBButton>> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out << e.button;
    return out;
}

bool OBButtons::Exists(const QVariant& indexOrKey) const {
    return find(indexOrKey) >= 0;
}

bool OBButtons::Exists(const std::shared_ptr<OBButton>& button) const {
    for (const auto& e : entries_)
        if (e.button == button) return true;
    return false;
}

std::shared_ptr<OBButton> OBButtons::Add(const QString& Caption, const platform::ui::OlePicturePtr& LargeIcon,
                                         const platform::ui::OlePicturePtr& SmallIcon, const QVariant& Key,
                                         const QVariant& Before, const QVariant& After) {
    // Every check comes before the button exists: a refused button must not turn up as a
    // child that its parent does not hold.
    const QString key = modOB_Globals::SafeString(Key);
    if (!key.isEmpty() && keyTaken(key))
        raise(platform::com::err::KeyAlreadyAssociated, QStringLiteral("Add"));
    // Without Before or After the button goes last, and Before wins when both are given. After
    // position 2 of three, find gives 1 and place becomes 2, just ahead of the old third entry.
    qsizetype place = entries_.size();
    if (Before.isValid()) {
        const int i = find(Before);
        if (i < 0) raise(platform::com::err::InvalidCall, QStringLiteral("Add"));
        place = i;
    } else if (After.isValid()) {
        const int i = find(After);
        if (i < 0) raise(platform::com::err::InvalidCall, QStringLiteral("Add"));
        place = i + 1;
    }

    auto button = std::make_shared<OBButton>();
    button->frParent(frOwner());
    button->setClass(childClass_);
    button->setCaption(Caption);
    button->setToolTipText(Caption);
    button->setLargeIcon(LargeIcon);
    button->setSmallIcon(SmallIcon);
    // frKey only stores the key. setKey would work through the parent's collection, which does not
    // hold this button yet.
    button->frKey(key);
    button->setEnabled(true);
    button->setVisible(true);
    entries_.insert(place, {key, button});

    // The first group added becomes the selected one, so a bar with groups starts with one open.
    // This follows the insert because the button must already be in the collection when the
    // control hears of it.
    if (entries_.size() == 1 && childClass_ == 1) button->setSelected(true);
    pRefreshControl();
    return button;
}

void OBButtons::Remove(const QVariant& indexOrKey) {
    try {
        const auto button = Item(indexOrKey);
        // Index and Control both work through the parent link, so they are read before it is cut.
        const qint32 index = button->Index();
        IOBControl* control = button->Control();
        if (auto items = button->frGroupItems()) {
            items->setFrOwner(nullptr);
            // The children are cleared while this button still holds the collection and its own
            // parent link. They need the first to find their index and the second to reach the
            // control, which then drops a selected item among them.
            items->Clear();
            button->frReleaseGroupItems();
        }
        button->frParent(nullptr);
        entries_.removeAt(index - 1);
        if (!control) return;
        if (control->SelectedItem() == button) control->setSelectedItem(nullptr);
        if (control->SelectedGroup() == button) {
            const auto groups = control->Groups();
            // The group that moved into the freed place is selected, or else the new last one.
            // Removing group 2 of 3 leaves two, so Item(2), the former third, is chosen; removing
            // group 3 of 3 falls back to Item(2).
            if (index <= groups->Count())
                control->setSelectedGroup(groups->Item(index));
            else if (groups->Count() == 0)
                control->setSelectedGroup(nullptr);
            else
                control->setSelectedGroup(groups->Item(index - 1));
        }
    } catch (...) {
        trace(QStringLiteral("Remove"));
    }
}

void OBButtons::Clear() {
    try {
        while (!entries_.isEmpty()) {
            const auto first = entries_.first().button;
            if (auto items = first->frGroupItems()) items->Clear();
            // Remove traces its failures instead of throwing, so an unchanged count is the only
            // sign of one. Without this check the loop would never end.
            const qsizetype before = entries_.size();
            Remove(1);
            if (entries_.size() >= before) raise(platform::com::err::InvalidCall, QStringLiteral("Clear"));
        }
    } catch (...) {
        trace(QStringLiteral("Clear"));
    }
}

void OBButtons::frAdd(const std::shared_ptr<OBButton>& button, qint32 place) {
    try {
        const QString key = button->Key();
        if (!key.isEmpty() && keyTaken(key, button.get()))
            raise(platform::com::err::KeyAlreadyAssociated, QStringLiteral("frAdd"));
        button->frParent(frOwner());
        // A place outside the current range means the end. When setKey re-adds the last of three
        // buttons, two entries are left and place 3 appends it again.
        if (place > Count() || place <= 0)
            entries_.append({key, button});
        else
            entries_.insert(place - 1, {key, button});
        pRefreshControl();
    } catch (...) {
        trace(QStringLiteral("frAdd"));
    }
}

void OBButtons::frRemove(qint32 place) {
    try {
        if (place < 1 || place > Count())
            raise(platform::com::err::SubscriptOutOfRange, QStringLiteral("frRemove"));
        entries_.removeAt(place - 1);
    } catch (...) {
        trace(QStringLiteral("frRemove"));
    }
}

void OBButtons::pRefreshControl() const {
    // During a load the collection's own requests are dropped; setContents makes one at the end.
    if (loading_) return;
    try {
        if (const auto owner = frOwner())
            if (IOBControl* control = owner->Control()) control->RefreshControl();
    } catch (...) {
        trace(QStringLiteral("pRefreshControl"));
    }
}

QByteArray OBButtons::Contents() const {
    using platform::ui::PropertyBag;
    try {
        PropertyBag bag;
        bag.writeProperty(QStringLiteral("Cn"), Count(), 0);
        for (int i = 1; i <= Count(); ++i) {
            const auto& b = entries_[i - 1].button;
            bag.writeProperty(QStringLiteral("C") + n(i), b->Caption(), QString());
            modOB_Globals::WritePictureProperty(bag, QStringLiteral("LI") + n(i), b->LargeIcon());
            modOB_Globals::WritePictureProperty(bag, QStringLiteral("SI") + n(i), b->SmallIcon());
            bag.writeProperty(QStringLiteral("K") + n(i), b->Key(), QString());
            bag.writeProperty(QStringLiteral("T") + n(i), b->ToolTipText(), QString());
            bag.writeProperty(QStringLiteral("CL") + n(i), b->Class(), 0);
            const QVariant tag = b->Tag();
            if (tag.isValid()) {
                if (PropertyBag::canStore(tag)) {
                    bag.writeProperty(QStringLiteral("TG") + n(i), tag);
                } else {
                    // An object the bag cannot hold: noted in the trail and stored empty, so
                    // the rest of the tree still saves.
                    try {
                        raise(platform::com::err::TypeMismatch, QStringLiteral("Contents [get]"));
                    } catch (...) {
                        trace(QStringLiteral("Contents [get]"));
                    }
                }
            }
            // A nested collection that fails to save returns empty bytes, so only that branch is
            // lost. A button that never had children gets no entry.
            if (const auto items = b->frGroupItems())
                bag.writeProperty(QStringLiteral("G") + n(i), items->Contents());
            bag.writeProperty(QStringLiteral("I") + n(i), b->IconsType(), 0);
            // The defaults here must stay the same as those in readButtons. A new OBButton starts
            // hidden and disabled, so its own initial values are not the ones to use.
            bag.writeProperty(QStringLiteral("V") + n(i), b->Visible(), true);
            bag.writeProperty(QStringLiteral("E") + n(i), b->Enabled(), true);
        }
        return bag.contents();
    } catch (...) {
        trace(QStringLiteral("Contents [get]"));
        return QByteArray();
    }
}

void OBButtons::setContents(const QByteArray& bytes) {
    platform::ui::PropertyBag bag;
    try {
        bag.setContents(bytes);
    } catch (...) {
        trace(QStringLiteral("Contents [let]"));
        return;
    }
    // The old buttons go only after the bag has accepted the bytes.
    Clear();
    loading_ = true;
    try {
        readButtons(bag);
    } catch (...) {
        // A failure partway leaves the buttons read so far in place.
        trace(QStringLiteral("Contents [let]"));
    }
    // Whatever happened above, the collection asks for redraws again.
    loading_ = false;
    pRefreshControl();
}

void OBButtons::readButtons(const platform::ui::PropertyBag& bag) {
    const qint32 count = BagReads::Long(bag, QStringLiteral("Cn"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString caption = BagReads::Text(bag, QStringLiteral("C") + n(i));
        const auto large = modOB_Globals::ReadPictureProperty(bag, QStringLiteral("LI") + n(i));
        const auto small = modOB_Globals::ReadPictureProperty(bag, QStringLiteral("SI") + n(i));
        const QString key = BagReads::Text(bag, QStringLiteral("K") + n(i));
        std::shared_ptr<OBButton> b;
        try {
            b = Add(caption, large, small, key);
        } catch (const platform::com::ComError& e) {
            // A key repeated in the stored tree: that button is left out, the rest is read.
            if (e.number() != platform::com::err::KeyAlreadyAssociated) throw;
            trace(QStringLiteral("Contents [let]"));
            continue;
        }
        b->frParent(frOwner());
        // Replaces the caption that Add used as the tooltip, even when the stored text is empty.
        b->setToolTipText(BagReads::Text(bag, QStringLiteral("T") + n(i)));
        b->setTag(bag.readProperty(QStringLiteral("TG") + n(i)));
        // The class must be set before GroupItems is called below, because a new collection takes
        // its child class from it at creation.
        b->setClass(BagReads::Long(bag, QStringLiteral("CL") + n(i), 0));
        const QVariant g = bag.readProperty(QStringLiteral("G") + n(i), QString());
        // Only a byte array marks a stored subtree. The text default fails this test, so a button
        // without one is not given an empty collection.
        if (g.metaType().id() == QMetaType::QByteArray) b->GroupItems()->setContents(g.toByteArray());
        b->setIconsType(BagReads::Long(bag, QStringLiteral("I") + n(i), 0));
        b->setVisible(BagReads::Bool(bag, QStringLiteral("V") + n(i), true));
        b->setEnabled(BagReads::Bool(bag, QStringLiteral("E") + n(i), true));
    }
}
