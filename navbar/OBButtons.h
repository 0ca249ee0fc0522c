#pragma once

#include "platform/ui/OlePicture.h"
#include "platform/ui/PropertyBag.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class OBButton;

// The ordered, keyed children of one button. Keys are unique within the collection and
// compared without regard to letter case; an empty key means none. The collection owns its
// buttons; removing one cuts it and everything below it loose.
class OBButtons : public std::enable_shared_from_this<OBButtons> {
public:
    OBButtons();
    ~OBButtons();
    OBButtons(const OBButtons&) = delete;
    OBButtons& operator=(const OBButtons&) = delete;

    // The collection and everything below it as property-bag bytes; empty when that fails.
    QByteArray Contents() const;
    // Replaces the collection by the stored one; bytes that are not a bag change nothing.
    void setContents(const QByteArray& bytes);
    qint32 Count() const { return qint32(entries_.size()); }
    // A missing position raises 9, a missing key 5.
    std::shared_ptr<OBButton> Item(qint32 index) const;
    std::shared_ptr<OBButton> Item(const QString& key) const;
    std::shared_ptr<OBButton> Item(const char* key) const { return Item(QString::fromUtf8(key)); }
    std::shared_ptr<OBButton> Item(const QVariant& indexOrKey) const;
    // The n-th visible button from 1; null when there are fewer.
    std::shared_ptr<OBButton> ItemByPosition(qint32 pos) const;
    // The buttons in collection order, as they are now.
    QList<std::shared_ptr<OBButton>> NewEnum() const;
    // Key, Before and After: empty for none; Before and After take a position or a key. A
    // key already held raises 457, a missing Before or After 5; nothing is added then.
    std::shared_ptr<OBButton> Add(const QString& Caption,
                                  const platform::ui::OlePicturePtr& LargeIcon = nullptr,
                                  const platform::ui::OlePicturePtr& SmallIcon = nullptr,
                                  const QVariant& Key = QVariant(), const QVariant& Before = QVariant(),
                                  const QVariant& After = QVariant());
    bool Exists(const QVariant& indexOrKey) const;
    bool Exists(const std::shared_ptr<OBButton>& button) const;
    void Clear();
    // A missing position or key changes nothing.
    void Remove(const QVariant& indexOrKey);

    // Used by the bar's own classes only.
    void frAdd(const std::shared_ptr<OBButton>& button, qint32 place);
    void frRemove(qint32 place);
    void pRefreshControl() const;
    qint32 frChildClass() const { return childClass_; }
    void setFrChildClass(qint32 v) { childClass_ = v; }
    std::shared_ptr<OBButton> frOwner() const { return owner_.lock(); }
    void setFrOwner(const std::shared_ptr<OBButton>& owner) { owner_ = owner; }
    // Whether `key` (not empty) is held by a button other than `except`.
    bool keyTaken(const QString& key, const OBButton* except = nullptr) const;

private:
    struct Entry {
        QString key;
        std::shared_ptr<OBButton> button;
    };
    // 0-based entry index of a position or key; -1 when missing.
    int find(const QVariant& indexOrKey) const;
    void readButtons(const platform::ui::PropertyBag& bag);

    QList<Entry> entries_;
    std::weak_ptr<OBButton> owner_;
    qint32 childClass_ = 0;
    bool loading_ = false;
};

using OBButtonsPtr = std::shared_ptr<OBButtons>;
