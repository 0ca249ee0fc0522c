/*
 * Keeps two shared error records, the current error and a saved one. A caught exception is copied
 * into the current record, RecordError copies that to the saved one with a trail line added, and
 * RestoreError copies it back. Repeating this at each level stacks the lines, newest on top.
 */
#include "modOB_ErrorHandling.h"

#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"

#include <QSysInfo>
#include <exception>

namespace modOB_ErrorHandling {

namespace {

struct Saved {
    int number = 0;
    QString description;
    QString trail;
    QString computerName;
    std::function<QString()> nameSource;
};

Saved& saved() {
    static Saved s;
    return s;
}

} // namespace

ErrorState& CurrentError() {
    static ErrorState e;
    return e;
}

void TakeCaughtError() {
    ErrorState& cur = CurrentError();
    try {
        // Rethrows the exception in flight to sort it by type; called with none in flight, this
        // ends the program.
        throw;
    } catch (const platform::com::ComError& e) {
        cur = {e.number(), e.description(), e.source()};
    } catch (const std::exception& e) {
        cur = {platform::com::err::InvalidCall, QString::fromLocal8Bit(e.what()), QString()};
    } catch (...) {
        cur = {platform::com::err::InvalidCall,
               platform::com::RuntimeErrorText(platform::com::err::InvalidCall), QString()};
    }
}

QString ComputerName() {
    Saved& s = saved();
    if (s.computerName.isEmpty()) {
        QString name = s.nameSource ? s.nameSource() : QSysInfo::machineHostName();
        // Cuts at the first NUL, so a padded "PC" followed by NULs gives just "PC".
        const qsizetype nul = name.indexOf(QChar(0));
        if (nul >= 0) name.truncate(nul);
        s.computerName = name.left(255);
        return s.computerName;
    }
    return s.computerName;
}

void SetComputerNameSource(std::function<QString()> source) {
    saved().nameSource = std::move(source);
    // Without this the cached name would keep hiding the new source.
    saved().computerName.clear();
}

void RecordError(const QString& procedure, const QString& module, int line) {
    Saved& s = saved();
    const ErrorState& cur = CurrentError();
    s.number = cur.number;
    s.description = cur.description;
    if (module.isEmpty()) {
        s.trail = cur.source;
        return;
    }
    QString entry = QStringLiteral("[\\\\") + ComputerName() + QStringLiteral("] OutlookBar.") + module +
                    QLatin1Char('.') + procedure;
    if (line != 0) entry += QStringLiteral("(%1)").arg(line);
    s.trail = entry + QStringLiteral("\r\n") + cur.source;
}

void RestoreError() {
    const Saved& s = saved();
    CurrentError() = {s.number, s.description, s.trail};
}

QString ErrorBoxText() {
    const Saved& s = saved();
    const QString crlf = QStringLiteral("\r\n");
    // The unsigned cast makes a negative number print as its 32-bit pattern: -1 shows as
    // 0xFFFFFFFF, 5 as 0x5.
    return s.description + crlf + crlf + QStringLiteral("Error: 0x") +
           QString::number(quint32(s.number), 16).toUpper() + crlf + crlf + QStringLiteral("Call stack:") +
           crlf + s.trail;
}

int ShowErrorBox(const QString& title) {
    using namespace platform::ui;
    return int(msgBox(ErrorBoxText(), Buttons::AbortRetryIgnore, Icon::Critical, title));
}

void Trace(const QString& procedure, const QString& module) {
    TakeCaughtError();
    RecordError(procedure, module);
    // Makes the lengthened trail the current source, so the next RecordError puts its line above
    // this one.
    RestoreError();
}

StepOutcome RunBoxedStep(const QString& procedure, const QString& module, const QString& title,
                         const std::function<void()>& step) {
    for (;;) {
        int answer = 0;
        try {
            step();
            return StepOutcome::Done;
        } catch (...) {
            TakeCaughtError();
            RecordError(procedure, module);
            answer = ShowErrorBox(title);
        }
        // Retry runs the step from its start, so a step must bear being repeated after a partial
        // run. An answer other than 4 or 5 counts as Abort.
        if (answer == 4) continue;
        return answer == 5 ? StepOutcome::Ignored : StepOutcome::Aborted;
    }
}

} // namespace modOB_ErrorHandling
