/*
 * Keeps a tree of keys with typed values in one text file per store, read whole into a flat list
 * of keys on every call. Reads go through inspect, which loads the file and hands one key to a
 * callback. Changes go through modify, which checks permission, takes a lock file, loads, lets a
 * callback edit the list and saves only when it reports a change. Both expect paths in the form
 * fullPath makes. Between calls only the table of overridden file paths stays in memory, so
 * another program's change shows at the next call.
 */
#include "RegistryStore.h"

#include "platform/codepage/CodePage.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace platform::registry {

namespace {

// load refuses a file whose first line is not exactly this, so changing it makes existing stores
// count as damaged.
const QByteArray kHeader = "TARNWICK-REGISTRY 1";

// Built on first use, so it is ready whatever the order of static initialisation. The keys are
// roots already passed through storeRootOf, so ClassesRoot does not occur among them.
QHash<int, QString>& fileOverrides() {
    static QHash<int, QString> overrides;
    return overrides;
}

// ClassesRoot is the machine store's "SOFTWARE\Classes".
Root storeRootOf(Root root) {
    return root == Root::ClassesRoot ? Root::LocalMachine : root;
}

// Empty parts vanish, so "\A\\B\" and "A\B" name the same key.
QStringList partsOf(const QString& keyPath) {
    return keyPath.split(u'\\', Qt::SkipEmptyParts);
}

// The form in which keys are stored and compared: ".txt" below ClassesRoot becomes
// "SOFTWARE\Classes\.txt". An empty path gives "SOFTWARE\Classes" there and the empty path of the
// root key for the other roots.
QString fullPath(Root root, const QString& keyPath) {
    QStringList parts = partsOf(keyPath);
    if (root == Root::ClassesRoot)
        parts = QStringList{QStringLiteral("SOFTWARE"), QStringLiteral("Classes")} + parts;
    return parts.join(u'\\');
}

// "A\B" gives "A", and "A" gives the empty path of the root key. The root gives itself, so code
// looking for children must leave the empty path out first.
QString parentOf(const QString& path) {
    const qsizetype cut = path.lastIndexOf(u'\\');
    return cut < 0 ? QString() : path.left(cut);
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// --- The store file -----------------------------------------------------------------------
// One header line, then for each key a line "[path]" followed by one line per value,
// "name=type:data". Names and data are written byte for byte, with "%" and two hex digits for
// every byte that could not stand in a line as it is.

QByteArray encode(const QByteArray& bytes, bool isName) {
    // The result has no blanks or line breaks, which lets load split the file at line feeds and
    // trim each line without losing data. The name "a=b c" becomes "a%3Db%20c".
    QByteArray out;
    for (char c : bytes) {
        // A plain char may be signed; 0xE4 would then be negative and not print as two hex digits.
        const auto b = static_cast<unsigned char>(c);
        // Names also escape the characters that give a line its shape: the first "=" ends a name,
        // brackets enclose a key and ";" starts a comment. Data needs none of this, as it runs to
        // the end of the line.
        const bool special = b == '%' || (isName && (b == '=' || b == '[' || b == ']' || b == ';'));
        if (b < 0x21 || b > 0x7E || special)
            out += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

// Takes small letters too, though encode writes capitals, so escapes typed by hand are read. -1
// marks any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes encode. On a broken escape it returns false and leaves `out` partly filled, so the caller
// must drop it.
bool decode(QByteArrayView text, QByteArray* out) {
    out->clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out->append(text[i]);
            continue;
        }
        // Both digits must be there: in "%41" the second is at i + 2 = 2, inside the size of 3,
        // while "%4" is refused.
        if (i + 2 >= text.size()) return false;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out->append(char(high * 16 + low));
        i += 2;
    }
    return true;
}

// The name keeps the case of its first writing; a later write under another case replaces only the
// value.
struct StoredValue {
    QString name;
    Value value;
};

// Value names are unique without regard to case, because load and writeValues call find before
// they append.
struct StoredKey {
    QString path; // parts joined by backslashes, in the case they were created with
    QList<StoredValue> values;

    StoredValue* find(const QString& name) {
        for (auto& v : values)
            if (sameName(v.name, name)) return &v;
        return nullptr;
    }
};

// The tree exists only in the paths. Each key's parent is in the list too: ensure adds the missing
// ones and deleteKey refuses a key that still has children.
struct Store {
    QList<StoredKey> keys{StoredKey{}}; // the root key first, always present

    StoredKey* find(const QString& path) {
        for (auto& k : keys)
            if (sameName(k.path, path)) return &k;
        return nullptr;
    }

    // The key, with every missing key above it; `created` tells whether anything was added.
    StoredKey* ensure(const QString& path, bool* created) {
        // `created` is only ever set to true, so the caller must start it at false. An existing
        // key leaves it alone, which lets modify skip the save.
        if (StoredKey* key = find(path)) return key;
        // Parents are appended before their children: "A\B" in an empty store adds "A", then
        // "A\B". The recursion ends at the root key, which find meets at the latest.
        if (!path.isEmpty()) ensure(parentOf(path), created);
        *created = true;
        keys.append(StoredKey{path, {}});
        // Points into the list, so the next key appended may invalidate it.
        return &keys.last();
    }

    bool hasSubKeys(const QString& path) const {
        // Without the test for an empty path the root key would count as its own child.
        for (const auto& k : keys)
            if (!k.path.isEmpty() && sameName(parentOf(k.path), path)) return true;
        return false;
    }
};

Result failure(Status status, const QString& detail) {
    return Result{status, detail};
}

// Fills `store` from the file. After a failure it may hold the keys read so far, so callers return
// at once and do not use it.
Result load(const QString& file, Store* store) {
    *store = Store{};
    QFile in(file);
    // A missing file is a new, empty store and no error; an empty file lacks the header and is
    // damaged.
    if (!in.exists()) return {};
    if (!in.open(QIODevice::ReadOnly))
        return failure(Status::IoError,
                       QStringLiteral("Cannot read the registry store %1: %2").arg(file, in.errorString()));
    // A store edited by hand may begin with the byte order mark of the editor; it is not written
    // back.
    const QList<QByteArray> lines =
        platform::codepage::withoutByteOrderMark(in.readAll()).toByteArray().split('\n');
    const auto damaged = [&](qsizetype line) {
        return failure(Status::Damaged, QStringLiteral("The registry store %1 is damaged at line %2; it is "
                                                       "left as it is.")
                                            .arg(file)
                                            .arg(line + 1));
    };
    if (lines.isEmpty() || lines.first().trimmed() != kHeader) return damaged(0);
    // Value lines before the first "[path]" line belong to the root key.
    StoredKey* current = &store->keys.first();
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArray line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[')) {
            if (!line.endsWith(']')) return damaged(n);
            QStringList parts;
            // Empty parts are left out as in partsOf, so "[]" leads to the root key.
            for (const QByteArray& part : line.mid(1, line.size() - 2).split('\\')) {
                QByteArray name;
                if (!decode(part, &name)) return damaged(n);
                if (!name.isEmpty()) parts << QString::fromUtf8(name);
            }
            // Reading is no change, so this flag is not used further. A key line that occurs twice
            // finds the first key again and adds to its values.
            bool created = false;
            current = store->ensure(parts.join(u'\\'), &created);
            continue;
        }
        // "Size=4:%10%00%00%00" splits into the name "Size", type 4 and four bytes, the first of
        // them 16. The first colon after the "=" counts, so data may hold colons itself.
        const qsizetype eq = line.indexOf('=');
        const qsizetype colon = line.indexOf(':', eq + 1);
        if (eq < 0 || colon < 0) return damaged(n);
        QByteArray name, data;
        bool typeOk = false;
        // Any unsigned number passes, so a type the header has no name for survives being read and
        // written back.
        const uint type = line.mid(eq + 1, colon - eq - 1).toUInt(&typeOk);
        if (!typeOk || !decode(QByteArrayView(line).first(eq), &name) ||
            !decode(QByteArrayView(line).sliced(colon + 1), &data))
            return damaged(n);
        const QString valueName = QString::fromUtf8(name);
        // When a name occurs twice, the last value wins and the first name keeps its place and
        // case.
        if (StoredValue* existing = current->find(valueName))
            existing->value = Value{type, data};
        else
            current->values.append(StoredValue{valueName, Value{type, data}});
    }
    return {};
}

// Writes the store from memory alone, so comments and blank lines that load passed over are gone
// after the first change.
Result save(const QString& file, const Store& store) {
    QByteArray text = kHeader + '\n';
    for (const auto& key : store.keys) {
        // Other keys are written even without values, since an empty key still exists. The root
        // key needs a line only when it holds values.
        if (key.path.isEmpty() && key.values.isEmpty()) continue;
        QByteArrayList parts;
        for (const QString& part : partsOf(key.path))
            parts << encode(part.toUtf8(), true);
        text += '[' + parts.join('\\') + "]\n";
        for (const auto& v : key.values)
            text += encode(v.name.toUtf8(), true) + '=' + QByteArray::number(v.value.type) + ':' +
                    encode(v.value.data, false) + '\n';
    }
    QString reason;
    if (!platform::shell::replaceFile(file, text, false, &reason))
        return failure(Status::IoError,
                       QStringLiteral("Cannot write the registry store %1: %2").arg(file, reason));
    return {};
}

// AT_EACCESS tests with the effective user and group, the ones a later write is made with; plain
// access() would take the real ones.
bool accessible(const QString& path, int mode) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

// A store can be replaced when its folder (or, while that is missing, the nearest folder
// above it) takes new files, and an existing store is not write-protected.
bool canReplace(const QString& file) {
    // Replacing by rename needs rights on the folder, not on the file, so the file's own write
    // protection has to be tested apart.
    const QFileInfo info(file);
    if (info.exists() && (!info.isFile() || !accessible(file, W_OK))) return false;
    QString dir = info.absolutePath();
    // With only "/a" present, a store in "/a/b/c" is judged by "/a", where modify would create the
    // missing folders. The root folder is its own parent, which ends the climb.
    while (!QFileInfo::exists(dir)) {
        const QString up = QFileInfo(dir).path();
        if (up == dir) return false;
        dir = up;
    }
    return QFileInfo(dir).isDir() && accessible(dir, W_OK | X_OK);
}

// Re-reads the store, lets `change` work on it and writes it back when it changed. One
// change at a time across programs, so two consoles saving at once do not lose each other's
// values.
template <typename Change> Result modify(Root root, Change change) {
    // Permission is tested before anything is created, so a user without rights gets AccessDenied
    // and not an IoError from the folder or the lock.
    const QString file = storeFile(root);
    if (!canReplace(file))
        return failure(Status::AccessDenied,
                       QStringLiteral("No permission to change the registry store %1").arg(file));
    const QString dir = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(dir))
        return failure(Status::IoError, QStringLiteral("Cannot create the folder %1").arg(dir));
    // The folder must exist by now, as the lock file is put beside the store. The destructor
    // releases the lock on every return, after save has finished.
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(5000))
        return failure(Status::IoError,
                       QStringLiteral("The registry store %1 is locked by another program").arg(file));
    // Loading must happen under the lock; a store read earlier could lack what another program has
    // just written, and saving it would undo that.
    Store store;
    if (Result r = load(file, &store); !r.ok()) return r;
    bool changed = false;
    // A failed change returns before save, so edits it had already made to the list do not reach
    // the file.
    if (Result r = change(store, &changed); !r.ok()) return r;
    return changed ? save(file, store) : Result{};
}

Result keyNotFound(const QString& path) {
    return failure(Status::KeyNotFound, QStringLiteral("The key '%1' does not exist").arg(path));
}

// Reads the store as it is now and lets `look` work on one of its keys.
template <typename Look> Result inspect(Root root, const QString& keyPath, Look look) {
    // Takes no lock, since the file is replaced as a whole. The store is local, so `look` must
    // copy what it wants to keep.
    Store store;
    if (Result r = load(storeFile(root), &store); !r.ok()) return r;
    const QString path = fullPath(root, keyPath);
    StoredKey* key = store.find(path);
    return key ? look(store, *key) : keyNotFound(path);
}

} // namespace

QString storeFile(Root root) {
    root = storeRootOf(root);
    const auto overridden = fileOverrides().constFind(int(root));
    if (overridden != fileOverrides().constEnd()) return *overridden;
    if (root == Root::CurrentUser)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/tarnwick/user.registry");
    return shell::installationFolders().configFolder + QStringLiteral("/tarnwick/machine.registry");
}

// The path is made absolute so that a later change of the working folder does not move the store.
void setStoreFile(Root root, const QString& file) {
    root = storeRootOf(root);
    if (file.isEmpty())
        fileOverrides().remove(int(root));
    else
        fileOverrides().insert(int(root), QFileInfo(file).absoluteFilePath());
}

bool canWrite(Root root) {
    return canReplace(storeFile(root));
}

// False also when the store cannot be read or is damaged; readValue tells these cases apart.
bool keyExists(Root root, const QString& keyPath) {
    Store store;
    return load(storeFile(root), &store).ok() && store.find(fullPath(root, keyPath));
}

// `out` is written only on success, so a default put there beforehand survives a missing key or
// value.
Result readValue(Root root, const QString& keyPath, const QString& name, Value* out) {
    return inspect(root, keyPath, [&](const Store&, const StoredKey& key) {
        for (const auto& v : key.values)
            if (sameName(v.name, name)) {
                *out = v.value;
                return Result{};
            }
        return failure(Status::ValueNotFound,
                       QStringLiteral("The key '%1' holds no value '%2'").arg(key.path, name));
    });
}

// An existing key causes no write, but the permission test and the lock in modify still apply.
Result createKey(Root root, const QString& keyPath) {
    const QString path = fullPath(root, keyPath);
    return modify(root, [&](Store& store, bool* changed) {
        store.ensure(path, changed);
        return Result{};
    });
}

Result writeValue(Root root, const QString& keyPath, const QString& name, const Value& value) {
    return writeValues(root, keyPath, {NamedValue{name, value}});
}

Result writeValues(Root root, const QString& keyPath, const QList<NamedValue>& values) {
    const QString path = fullPath(root, keyPath);
    return modify(root, [&](Store& store, bool* changed) {
        // The pointer stays good through the loop because only the key's values grow, not the list
        // of keys.
        StoredKey* key = store.ensure(path, changed);
        // A name given twice ends with its last value. An equal value still counts as a change,
        // and an empty list only creates the key.
        for (const NamedValue& v : values) {
            if (StoredValue* existing = key->find(v.name))
                existing->value = v.value;
            else
                key->values.append(StoredValue{v.name, v.value});
            *changed = true;
        }
        return Result{};
    });
}

Result deleteKey(Root root, const QString& keyPath) {
    const QString path = fullPath(root, keyPath);
    return modify(root, [&](Store& store, bool* changed) {
        // Tested first, because find always meets the root key and the removal below would take it
        // out of the list.
        if (path.isEmpty())
            return failure(Status::AccessDenied, QStringLiteral("A root key cannot be deleted"));
        if (!store.find(path)) return keyNotFound(path);
        if (store.hasSubKeys(path))
            return failure(Status::HasSubKeys, QStringLiteral("The key '%1' has sub-keys").arg(path));
        store.keys.removeIf([&](const StoredKey& k) { return sameName(k.path, path); });
        *changed = true;
        return Result{};
    });
}

// The key stays when its last value goes.
Result deleteValue(Root root, const QString& keyPath, const QString& name) {
    const QString path = fullPath(root, keyPath);
    return modify(root, [&](Store& store, bool* changed) {
        StoredKey* key = store.find(path);
        if (!key) return keyNotFound(path);
        const auto removed =
            key->values.removeIf([&](const StoredValue& v) { return sameName(v.name, name); });
        if (removed == 0)
            return failure(Status::ValueNotFound,
                           QStringLiteral("The key '%1' holds no value '%2'").arg(path, name));
        *changed = true;
        return Result{};
    });
}

Result valueNames(Root root, const QString& keyPath, QStringList* names) {
    names->clear();
    return inspect(root, keyPath, [&](const Store&, const StoredKey& key) {
        for (const auto& v : key.values)
            *names << v.name;
        return Result{};
    });
}

Result subKeyNames(Root root, const QString& keyPath, QStringList* names) {
    // Cleared before the lookup, so a failure leaves an empty list and no names of an earlier
    // call.
    names->clear();
    return inspect(root, keyPath, [&](const Store& store, const StoredKey& key) {
        // Direct children only: for "A" the key "A\B" gives "B" and "A\B\C" gives nothing. A key
        // right below the root has no backslash; lastIndexOf then returns -1 and mid(0) takes the
        // whole name.
        for (const auto& k : store.keys)
            if (!k.path.isEmpty() && sameName(parentOf(k.path), key.path))
                *names << k.path.mid(k.path.lastIndexOf(u'\\') + 1);
        return Result{};
    });
}

} // namespace platform::registry
