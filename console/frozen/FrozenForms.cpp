/*
 * Connects the frozen-queue windows and their server calls to the names by which other code asks
 * for them. Register stores one creator per window name, and the windows themselves are built only
 * when a creator runs. It also registers the two long tasks that FrozenQueue::RunTask names, so it
 * must run before one of these windows or tasks is requested.
 */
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
#include "console/foundation/ServerCall.h"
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
    // The queue's long tasks are one call each, whose answer they pass on as it is.
    LongTasks::Register(QStringLiteral("FrozList.GetFrozList"), [](ILongTask&, const QString&) {
        // The answer tells only how the call went; fFroz_List::RefreshList reads the rows from the
        // server object's FrozList() afterwards.
        return ServerCall().WithinBusyWork().Run([](ICommands& c) { return c.FrozGetList(); });
    });
    LongTasks::Register(QStringLiteral("FrozList.FrozGetMsg"), [](ILongTask&, const QString& argument) {
        return ServerCall().WithinBusyWork().Run([&](ICommands& c) { return c.FrozGetMessage(argument); });
    });
}

} // namespace FrozenForms
