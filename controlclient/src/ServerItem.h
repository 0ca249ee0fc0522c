#pragma once

#include "cvcomm121/ICommands.h"
#include "platform/com/ComError.h"

#include <QString>
#include <memory>
#include <utility>

namespace cvcomm121 {

// The part that every item with a Response of its own shares: the stored failure text and the
// shared Commands object for the items that send commands themselves. Iface is the item's
// published interface, which declares Response and ResetResponse.
template <class Iface> class ServerItem : public Iface {
public:
    QString Response() const override { return response_; }
    void ResetResponse() override { response_.clear(); }

    // Library-internal. Items with child objects hide SetCommands with their own, which hands
    // the reference on.
    void SetCommands(std::shared_ptr<ICommands> commands) { commands_ = std::move(commands); }
    void SetResponse(const QString& response) { response_ = response; }
    const std::shared_ptr<ICommands>& GetCommands() const { return commands_; }

protected:
    explicit ServerItem(const char* className) : className_(className) {}

    // For an item read again from a list: the Commands object a new item of the list gets.
    // Response stays: only the item's own operations write it.
    void RelistServerItem(const std::shared_ptr<ICommands>& commands) {
        if (commands_ != commands) commands_ = commands;
    }

    // The Commands object to send with; a local copy keeps it alive through the wait.
    std::shared_ptr<ICommands> commands() const {
        if (!commands_)
            platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet,
                                             QStringLiteral("%1.Commands").arg(QLatin1String(className_)));
        return commands_;
    }

    QString response_;

private:
    const char* className_;
    std::shared_ptr<ICommands> commands_;
};

} // namespace cvcomm121
