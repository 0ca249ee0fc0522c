#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The registry the console keeps its preferences in: keys below a root, each holding named,
// typed values. Each root is one store file; every change re-reads the file, applies itself
// and replaces the file in one rename, so a crash leaves either the old or the new store.
// Key paths are parts joined by backslashes; keys and value names compare without regard to
// letter case and keep the case they were created with.
namespace platform::registry {

enum class Root {
    ClassesRoot,  // the file associations; kept in the machine store under "SOFTWARE\Classes"
    CurrentUser,  // the running user's store, in the user's configuration folder
    LocalMachine, // the installation's machine-wide store
};

// Value types, numbered as the registry numbers them.
namespace type {
inline constexpr quint32 None = 0;
inline constexpr quint32 Text = 1;
inline constexpr quint32 ExpandText = 2;
inline constexpr quint32 Binary = 3;
inline constexpr quint32 Dword = 4;
inline constexpr quint32 DwordBigEndian = 5;
inline constexpr quint32 MultiText = 7;
} // namespace type

struct Value {
    quint32 type = type::None;
    QByteArray data; // as stored: text in the ANSI code page with its zero byte, DWORDs as 4 bytes
};

struct NamedValue {
    QString name;
    Value value;
};

enum class Status {
    Ok,
    KeyNotFound,
    ValueNotFound,
    AccessDenied, // this user cannot write the store
    HasSubKeys,   // a key with sub-keys is not deleted
    Damaged,      // the store file cannot be read as a store; it is never overwritten
    IoError,      // reading or replacing the file failed
};

struct Result {
    Status status = Status::Ok;
    QString detail; // what went wrong, for messages; empty on success
    bool ok() const { return status == Status::Ok; }
};

// Where a root's store file lies. The user store is "tarnwick/user.registry" in the user's
// configuration folder; the machine store is "tarnwick/machine.registry" in the configuration
// folder of the installation (platform::shell::installationFolders).
QString storeFile(Root root);
// Puts a root's store elsewhere (tests); an empty path goes back to the standard place.
// ClassesRoot follows LocalMachine.
void setStoreFile(Root root, const QString& file);

// Whether this user can change the root's store (create it, or replace it). For LocalMachine
// this is the console's administrator test: whoever can write the installation's machine
// store administers its machine-wide preferences.
bool canWrite(Root root);

// The root key itself (empty path) always exists.
bool keyExists(Root root, const QString& keyPath);
Result readValue(Root root, const QString& keyPath, const QString& name, Value* out);
// Creates the key and any missing key above it; an existing key is fine when the store is
// writable.
Result createKey(Root root, const QString& keyPath);
// Writes the value, creating the key's path as needed.
Result writeValue(Root root, const QString& keyPath, const QString& name, const Value& value);
// Writes all the values into one key as one change: one lock, one read and one atomic replace
// of the file, however many values there are. Either every value is written or none is.
Result writeValues(Root root, const QString& keyPath, const QList<NamedValue>& values);
Result deleteKey(Root root, const QString& keyPath);
Result deleteValue(Root root, const QString& keyPath, const QString& name);
// Names in the order they were first created.
Result valueNames(Root root, const QString& keyPath, QStringList* names);
Result subKeyNames(Root root, const QString& keyPath, QStringList* names);

} // namespace platform::registry
