/*
 * Holds the shared Subclasser in a QPointer, so a call after its deletion creates a new one.
 */
#include "modSubclassFactory.h"

#include "Subclasser.h"

#include <QCoreApplication>
#include <QPointer>

namespace modSubclassFactory {

Subclasser& GetSubclasser() {
    static QPointer<Subclasser> shared;
    if (!shared) {
        shared = new Subclasser;
        shared->setParent(QCoreApplication::instance());
    }
    return *shared;
}

} // namespace modSubclassFactory
