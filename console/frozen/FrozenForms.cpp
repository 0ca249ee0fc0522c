#include "FrozenForms.h"

#include "fFroz_List.h"
#include "fFroz_MessageAttachProp.h"
#include "fFroz_MessageAttachment.h"
#include "fFroz_MessageHeader.h"
#include "fFroz_MessageInfo.h"
#include "fFroz_MessageView.h"

#include "console/foundation/ICommands.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/LongTasks.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/FormFactory.h"

namespace FrozenForms {

void Register() {
    using platform::ui::registerFormCreator;
    registerFormCreator(ViewWindow::FrozenList, [] { return new fFroz_List; });
    registerFormCreator(fFroz_MessageInfo::WindowName, [] { return new fFroz_MessageInfo; });
    registerFormCreator(fFroz_MessageView::WindowName, [] { return new fFroz_MessageView; });
    registerFormCreator(fFroz_MessageAttachment::WindowName, [] { return new fFroz_MessageAttachment; });
    registerFormCreator(fFroz_MessageAttachProp::WindowName, [] { return new fFroz_MessageAttachProp; });
    registerFormCreator(fFroz_MessageHeader::WindowName, [] { return new fFroz_MessageHeader; });
    // The queue's long tasks pass the server operations' answer on as it is.
    LongTasks::Register(QStringLiteral("FrozList.GetFrozList"), [](ILongTask&, const QString&) {
        const auto commands = ServerConnection::Current().Operations();
        return commands ? commands->FrozGetList() : ServerResult::Failed;
    });
    LongTasks::Register(QStringLiteral("FrozList.FrozGetMsg"), [](ILongTask&, const QString& argument) {
        const auto commands = ServerConnection::Current().Operations();
        return commands ? commands->FrozGetMessage(argument) : ServerResult::Failed;
    });
}

} // namespace FrozenForms
