/*
 * Creates objects from names of the form component.class. CreateObject looks the component up in a
 * process-wide registry, and on a miss loads its shared library and keeps the factory found there
 * for later calls. RegisterComponent fills the same registry, so a registered factory is used
 * without looking for a library. Failures to find, load or create end as a ComError.
 */
#include "ComponentLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <dlfcn.h>

namespace platform::com {

Object::~Object() = default;

namespace {

struct Registry {
    QMutex mutex;
    QStringList searchPath;
    QHash<QString, std::function<bool(const QString&, ObjectPtr*)>> factories; // by lower-case component
};

// Built on first use, so it is ready even for a call made while other static objects are being
// initialised.
Registry& registry() {
    static Registry r;
    return r;
}

// Without an application object the folder comes from the running executable's link:
// "/opt/app/bin/run" gives "/opt/app/bin".
QString programFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

[[noreturn]] void cannotCreate(const QString& className, const QString& why) {
    throw ComError(
        err::CannotCreateObject,
        QStringLiteral("%1: %2 (%3)").arg(RuntimeErrorText(err::CannotCreateObject), className, why),
        QStringLiteral("CreateObject"));
}

// Loads lib<component>.so and returns its factory, or raises.
std::function<bool(const QString&, ObjectPtr*)> loadComponent(const QString& component,
                                                              const QString& className) {
    const QString file = QStringLiteral("lib%1.so").arg(component);
    QStringList folders = registry().searchPath;
    folders << programFolder();
    // A file that exists but cannot be used replaces this text and the search goes on, so the
    // error reports the last broken candidate rather than a plain "not found".
    QString lastError = QStringLiteral("%1 not found").arg(file);
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(file);
        if (!QFileInfo::exists(path)) continue;
        // RTLD_NODELETE: objects handed out keep their code; a component is never unloaded.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            lastError = QString::fromLocal8Bit(dlerror());
            continue;
        }
        auto factory = reinterpret_cast<ComponentFactory>(dlsym(handle, "twCreateObject"));
        if (!factory) {
            lastError = QStringLiteral("%1 is not a component").arg(path);
            continue;
        }
        // The UTF-8 name lives only for the duration of the call, so a factory that keeps it must
        // copy it.
        return [factory](const QString& name, ObjectPtr* out) {
            return factory(name.toUtf8().constData(), out);
        };
    }
    cannotCreate(className, lastError);
}

} // namespace

ObjectPtr CreateObject(const QString& className) {
    const qsizetype dot = className.indexOf(QLatin1Char('.'));
    // Covers a missing dot (-1), a leading dot and a trailing one. The split is at the first dot,
    // so "a.b.c" asks component "a" for class "b.c"; only the component part is lower-cased.
    if (dot <= 0 || dot == className.size() - 1) cannotCreate(className, QStringLiteral("not a class name"));
    const QString component = className.left(dot).toLower();
    const QString name = className.mid(dot + 1);

    std::function<bool(const QString&, ObjectPtr*)> factory;
    {
        // The lock is not held while a library loads or a factory runs, as the mutex is not
        // recursive and a factory may itself call CreateObject.
        QMutexLocker lock(&registry().mutex);
        factory = registry().factories.value(component);
    }
    if (!factory) {
        factory = loadComponent(component, className);
        QMutexLocker lock(&registry().mutex);
        registry().factories.insert(component, factory);
    }
    ObjectPtr out;
    try {
        if (!factory(name, &out) || !out)
            cannotCreate(className, QStringLiteral("the component has no creatable class of that name"));
    } catch (const ComError&) {
        throw;
    } catch (const std::exception& e) {
        cannotCreate(className, QString::fromLocal8Bit(e.what()));
    }
    return out;
}

// Affects only components without a factory in the registry; those already loaded are not searched
// for again.
void SetComponentSearchPath(const QStringList& folders) {
    QMutexLocker lock(&registry().mutex);
    registry().searchPath = folders;
}

QStringList ComponentSearchPath() {
    QMutexLocker lock(&registry().mutex);
    return registry().searchPath;
}

// Removing an entry also forgets a factory cached from a library, so the next CreateObject
// searches the folders again.
void RegisterComponent(const QString& component, std::function<bool(const QString&, ObjectPtr*)> factory) {
    QMutexLocker lock(&registry().mutex);
    if (factory)
        registry().factories.insert(component.toLower(), std::move(factory));
    else
        registry().factories.remove(component.toLower());
}

} // namespace platform::com
