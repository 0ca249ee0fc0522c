#include "LongTasks.h"

#include <QHash>

namespace LongTasks {

namespace {

QHash<QString, CodeBody>& Bodies() {
    static QHash<QString, CodeBody> bodies;
    return bodies;
}

} // namespace

void Register(const QString& name, Body body) {
    if (!body) {
        Bodies().remove(name);
        return;
    }
    RegisterCode(name, [body = std::move(body)](ILongTask& window, const QString& argument) {
        return body(window, argument) ? ServerResult::Done : ServerResult::Failed;
    });
}

void RegisterCode(const QString& name, CodeBody body) {
    if (body)
        Bodies().insert(name, std::move(body));
    else
        Bodies().remove(name);
}

CodeBody Find(const QString& name) {
    // A copy: the body may register or remove bodies while it runs.
    return Bodies().value(name);
}

} // namespace LongTasks
