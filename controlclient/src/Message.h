#pragma once

#include "ServerItem.h"
#include "cvcomm121/IMessage.h"

#include <utility>

namespace cvcomm121 {

// One frozen message (FROZGETLOG, FROZGETMSG). The listed fields are set by FrozList only.
class Message : public ServerItem<IMessage> {
public:
    Message() : ServerItem("Message") {}

    QString From() const override { return from_; }
    QString Lev0() const override { return lev0_; }
    QString Lev1() const override { return lev1_; }
    QString MessageFile() const override { return messageFile_; }
    QString MessageLog() const override { return messageLog_; }
    QString MessageText() const override { return messageText_; }
    QString Size() const override { return size_; }
    QString TimeDate() const override { return timeDate_; }
    QString ToUser() const override { return toUser_; }
    void ClearMessage() override;
    void GetLog() override;
    void GetMessage() override;

    // Library-internal.
    void SetMessageFile(QString v) { messageFile_ = std::move(v); }
    void SetLev0(QString v) { lev0_ = std::move(v); }
    void SetLev1(QString v) { lev1_ = std::move(v); }
    void SetFrom(QString v) { from_ = std::move(v); }
    void SetToUser(QString v) { toUser_ = std::move(v); }
    void SetTimeDate(QString v) { timeDate_ = std::move(v); }
    void SetSize(QString v) { size_ = std::move(v); }
    // Listed again, with these listed fields (the file name stays) and the given Commands
    // object; the log and the text read before stay.
    void Relist(const std::shared_ptr<ICommands>& commands, QStringView lev0, QStringView lev1,
                QStringView from, QStringView toUser, QStringView timeDate, QStringView size);

private:
    QString messageFile_;
    QString messageLog_;
    QString messageText_;
    QString lev0_;
    QString lev1_;
    QString from_;
    QString toUser_;
    QString timeDate_;
    QString size_;
};

} // namespace cvcomm121
