/*
 * Guards a whole-file save by reading each file again and comparing it with what was loaded.
 * ReadFile and the reread built by ThroughObject supply the content, BeforeWrite compares it and
 * AskOverwrite puts one question for all changed files. The load and the reread must produce their
 * text in the same way, or an untouched file counts as changed.
 */
#include "ServerFileCheck.h"

#include "ICommands.h"

#include "platform/ui/Dialogs.h"

namespace ServerFileCheck {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

StaleEntry::Verdict AskOverwrite(const QStringList& changed) {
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
    return StaleEntry::Asked(text);
}

} // namespace

StaleEntry::Verdict BeforeWrite(const QList<Loaded>& files, MissingEntry* missing) {
    using StaleEntry::Verdict;
    QStringList changed;
    for (const Loaded& file : files) {
        Content now;
        MissingEntry gone;
        const Verdict read = StaleEntry::ReadAgain(file.reread, now, &gone);
        // Copied before the returns below, so the caller has the entry on each way out; the next
        // file's pass overwrites it.
        if (missing) *missing = gone;
        if (read == Verdict::Lost) return Verdict::Lost;
        // Removed on the server meanwhile: the user has been told so, and one box is enough.
        if (read == Verdict::Failed && gone) return Verdict::Failed;
        if (read != Verdict::Act) {
            platform::ui::msgBox(file.name +
                                     QStringLiteral(" could not be read again from the server to see whether "
                                                    "it was changed there since it was opened, so it was not "
                                                    "saved.  Your changes are kept here."),
                                 platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
            return Verdict::Failed;
        }
        // Collected rather than asked here: two changed files give one question, and a later file
        // that cannot be read stops the check before anything is asked.
        if (now != file.content) changed << file.name;
    }
    if (changed.isEmpty()) return Verdict::Act;
    return AskOverwrite(changed);
}

Loaded ThroughObject(QString name, Content content, std::function<CallAnswer()> fetch,
                     std::function<Content()> text) {
    auto reread = [fetch = std::move(fetch), text = std::move(text)](Content& now) {
        const CallAnswer answer = fetch();
        if (answer.result != ServerResult::Done) return answer;
        now = text();
        // A fetch that is Done but leaves no text becomes a failed read; passed on as Done, the
        // empty content would be compared as if the server had no such file.
        return now ? answer : CallAnswer(ServerResult::Failed);
    };
    return {std::move(name), std::move(content), std::move(reread)};
}

CallAnswer ReadFile(const ServerCall& call, const QString& sFilename, const QString& sPath,
                    Content& content) {
    bool exists = false;
    CallAnswer answer = call.Run([&](ICommands& c) { return c.FileExists(sFilename, sPath, exists); });
    // Proceed is also false when the window went during the call, so no second call is made for it
    // and content stays as passed in.
    if (!answer.Proceed()) return answer;
    if (!exists) {
        content.reset();
        return answer;
    }
    QString text;
    answer = call.Run([&](ICommands& c) { return c.FileRead(sFilename, sPath, text); });
    // The text arrives in a local first, so a failed read leaves the caller's content untouched.
    if (answer.result == ServerResult::Done) content = text;
    return answer;
}

} // namespace ServerFileCheck
