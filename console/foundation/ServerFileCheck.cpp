#include "ServerFileCheck.h"

#include "FacadeCall.h"
#include "GoneEntry.h"
#include "ICommands.h"

#include "platform/ui/Dialogs.h"

namespace ServerFileCheck {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool AskOverwrite(const QStringList& changed) {
    QString text;
    if (changed.size() == 1) {
        text = changed.first() + QStringLiteral(" was changed on the server since it was opened.") + kCrLf +
               kCrLf +
               QStringLiteral("Do you want to overwrite it with your changes?  No leaves it as it is on the "
                              "server and keeps your changes here.");
    } else {
        text = QStringLiteral("These were changed on the server since they were opened:") + kCrLf + kCrLf +
               changed.join(kCrLf) + kCrLf + kCrLf +
               QStringLiteral("Do you want to overwrite them with your changes?  No leaves them as they are "
                              "on the server and keeps your changes here.");
    }
    // No is the default: overwriting another administrator's change has to be chosen.
    return platform::ui::msgBox(text, platform::ui::Buttons::YesNo, platform::ui::Icon::Exclamation,
                                QString(), 2) == platform::ui::Answer::Yes;
}

} // namespace

Verdict BeforeWrite(const QList<Loaded>& files) {
    QStringList changed;
    for (const Loaded& file : files) {
        Content now;
        const ServerResult result = UntilFinal([&] {
            now.reset();
            return file.reread(now);
        });
        if (result == ServerResult::Lost) return Verdict::Lost;
        // Removed on the server meanwhile: the user has been told so, and one box is enough.
        if (result == ServerResult::Failed && GoneEntry::LastCallFoundItGone()) return Verdict::Gone;
        if (result != ServerResult::Done) {
            platform::ui::msgBox(file.name +
                                     QStringLiteral(" could not be read again from the server to see whether "
                                                    "it was changed there since it was opened, so it was not "
                                                    "saved.  Your changes are kept here."),
                                 platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
            return Verdict::Failed;
        }
        if (now != file.content) changed << file.name;
    }
    if (changed.isEmpty()) return Verdict::Write;
    return AskOverwrite(changed) ? Verdict::Write : Verdict::Declined;
}

Loaded ThroughObject(QString name, Content content, std::function<ServerResult()> fetch,
                     std::function<Content()> text) {
    auto reread = [fetch = std::move(fetch), text = std::move(text)](Content& now) {
        const ServerResult result = fetch();
        if (result != ServerResult::Done) return result;
        now = text();
        return now ? ServerResult::Done : ServerResult::Failed;
    };
    return {std::move(name), std::move(content), std::move(reread)};
}

ServerResult ReadFile(ICommands& commands, const QString& sFilename, const QString& sPath, Content& content) {
    bool exists = false;
    ServerResult result = UntilFinal([&] { return commands.FileExists(sFilename, sPath, exists); });
    if (result != ServerResult::Done) return result;
    if (!exists) {
        content.reset();
        return ServerResult::Done;
    }
    QString text;
    result = UntilFinal([&] { return commands.FileRead(sFilename, sPath, text); });
    if (result == ServerResult::Done) content = text;
    return result;
}

} // namespace ServerFileCheck
