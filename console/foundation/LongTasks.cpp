#include "LongTasks.h"

#include <QHash>

namespace LongTasks {

namespace {

QHash<QString, Body>& Bodies() {
    static QHash<QString, Body> bodies;
    return bodies;
}

} // namespace

void Register(const QString& name, Body body) {
    if (body)
        Bodies().insert(name, std::move(body));
    else
        Bodies().remove(name);
}

Body Find(const QString& name) {
    // A copy: the body may register or remove bodies while it runs.
    return Bodies().value(name);
}

} // namespace LongTasks
