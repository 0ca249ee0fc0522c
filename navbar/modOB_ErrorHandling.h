#pragma once

#include <QString>
#include <functional>

// The bar's error trail. A procedure that catches a failure adds one line naming itself in
// front of the failure's source and ends normally; the few members that run straight from the
// user interface show the failure with its trail in an Abort/Retry/Ignore box instead.
namespace modOB_ErrorHandling {

// The failure being handled: what a catch block took in, or what RestoreError put back.
struct ErrorState {
    int number = 0;
    QString description;
    QString source;
};

ErrorState& CurrentError();

// Inside a catch block: makes the exception in flight the current error (a ComError keeps
// its number, description and source; anything else becomes error 5 with its text).
void TakeCaughtError();

// The computer's name, asked for once it is known (an empty answer is asked again).
QString ComputerName();
// Replaces where ComputerName asks (tests); an empty function puts the system back.
void SetComputerNameSource(std::function<QString()> source);

// Saves the current error with a trail line in front of its source ("[\\host] OutlookBar.
// module.procedure"); an empty module adds no line. The current error is left as it is.
void RecordError(const QString& procedure, const QString& module, int line = 0);
// Puts the saved error back as the current error.
void RestoreError();
// The saved error in a critical Abort/Retry/Ignore box: 3 Abort, 4 Retry, 5 Ignore.
int ShowErrorBox(const QString& title);

// The saved error's text as the box shows it.
QString ErrorBoxText();

// In a catch block: record the failure under procedure and module, then restore it; the
// failure goes no further.
void Trace(const QString& procedure, const QString& module);

enum class StepOutcome { Done, Ignored, Aborted };

// Runs one step of a member that shows its failures: on a failure the box comes up; Retry
// runs the step again, Ignore goes on with the next step, Abort ends the member.
StepOutcome RunBoxedStep(const QString& procedure, const QString& module, const QString& title,
                         const std::function<void()>& step);

} // namespace modOB_ErrorHandling
