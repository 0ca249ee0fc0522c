#include "ServerFileCheck.h"

#include "FacadeCall.h"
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
        const int result = UntilFinal([&] {
            now.reset();
            return file.reread(now);
        });
        if (result == 3) return Verdict::Lost;
        if (result != 0) {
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

Loaded ThroughObject(QString name, Content content, std::function<int()> fetch,
                     std::function<Content()> text) {
    auto reread = [fetch = std::move(fetch), text = std::move(text)](Content& now) {
        const int result = fetch();
        if (result != 0) return result;
        now = text();
        return now ? 0 : 1;
    };
    return {std::move(name), std::move(content), std::move(reread)};
}

int ReadFile(ICommands& commands, const QString& sFilename, const QString& sPath, Content& content) {
    bool exists = false;
    int result = UntilFinal([&] { return commands.FileExists(sFilename, sPath, exists); });
    if (result != 0) return result;
    if (!exists) {
        content.reset();
        return 0;
    }
    QString text;
    result = UntilFinal([&] { return commands.FileRead(sFilename, sPath, text); });
    if (result == 0) content = text;
    return result;
}

} // namespace ServerFileCheck
