#pragma once

#include <QString>
#include <functional>

// How a designer editor or page deals with its failures: the module name it writes into the
// bar's error trail and the title of its Abort/Retry/Ignore box.
class EditorTrail {
public:
    EditorTrail(QString module, QString title);

    // In a catch block: records the failure and puts it back; it goes no further.
    void trace(const QString& procedure) const;
    // Runs one step of a command with the box on a failure (Retry runs it again); false once
    // the designer chose Abort, so that the command ends.
    bool step(const QString& procedure, const std::function<void()>& step) const;

private:
    QString module_;
    QString title_;
};
