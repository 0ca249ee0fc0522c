#pragma once

#include "ComError.h"
#include "Object.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform::com {

// Object creation by class name: "cvcomm121.ZARivovi" names the class ZARivovi of the
// component cvcomm121, which lives in libcvcomm121.so. The library is loaded on first use
// (from the folders of ComponentSearchPath, then the program's own folder) and stays loaded
// for the life of the process. Any failure raises ComError 429 with the reason; nothing
// crashes when a library is missing or broken.
ObjectPtr CreateObject(const QString& className);

template <class T> std::shared_ptr<T> CreateObjectAs(const QString& className) {
    auto obj = std::dynamic_pointer_cast<T>(CreateObject(className));
    if (!obj)
        throw ComError(err::TypeMismatch, RuntimeErrorText(err::TypeMismatch),
                       QStringLiteral("CreateObject(%1)").arg(className));
    return obj;
}

// Folders searched before the program's folder.
void SetComponentSearchPath(const QStringList& folders);
QStringList ComponentSearchPath();

// Registers a factory for one component name in this process (used by programs that link a
// component statically, and by tests). An empty function removes the registration.
void RegisterComponent(const QString& component, std::function<bool(const QString&, ObjectPtr*)> factory);

} // namespace platform::com
