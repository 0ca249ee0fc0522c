#pragma once

#include "KeyedCollection.h"
#include "Message.h"
#include "cvcomm121/IFrozList.h"

namespace cvcomm121 {

// The server's frozen messages (FROZLIST, FROZDEL, FROZSUBMIT), keyed by their file name
// exactly as listed.
class FrozList : public KeyedCollection<IFrozList, Message> {
public:
    FrozList() : KeyedCollection("FrozList") {}

    void RefreshList() override;
    void Remove(QString& IndexKey) override;
    void Reschedule(QString& IndexKey) override;

protected:
    QString KeyOf(const Message& item) const override { return item.MessageFile(); }
};

} // namespace cvcomm121
