#pragma once

#include "ServerItem.h"
#include "cvcomm121/IMessage.h"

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
    void SetMessageFile(const QString& v) { messageFile_ = v; }
    void SetLev0(const QString& v) { lev0_ = v; }
    void SetLev1(const QString& v) { lev1_ = v; }
    void SetFrom(const QString& v) { from_ = v; }
    void SetToUser(const QString& v) { toUser_ = v; }
    void SetTimeDate(const QString& v) { timeDate_ = v; }
    void SetSize(const QString& v) { size_ = v; }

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
