/*
 * Reads, writes, deletes and lists registry values and keys through platform::registry, and builds
 * file associations on top of that. An object works like a cursor: root, section, value name and
 * type are set first, and the operations then use that state; Value changes the type to the one it
 * found. On the way to the store the root number is mapped and names go through the ANSI code
 * page. Failed writes and deletions are thrown as ComError, while a read that finds nothing gives
 * the default. Associations go through writeDefaultText, which uses an object of its own and so
 * leaves the caller's settings alone.
 */
#include "Registry.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtEndian>

#include <optional>

namespace reg = platform::registry;
using platform::codepage::fromAnsi;
using platform::codepage::toAnsi;
using platform::com::ComError;

namespace {

// Any number but these three, the 0 of a new object included, gives nullopt. Writes and deletions
// then raise, KeyExists is false, Value gives Default and the enumerations list nothing.
std::optional<reg::Root> rootOf(qint32 classKey) {
    switch (classKey) {
    case Registry::HKEY_CLASSES_ROOT:
        return reg::Root::ClassesRoot;
    case Registry::HKEY_CURRENT_USER:
        return reg::Root::CurrentUser;
    case Registry::HKEY_LOCAL_MACHINE:
        return reg::Root::LocalMachine;
    default:
        return std::nullopt;
    }
}

// Names pass through the ANSI code page on their way in, so a name is kept as it reads back: a
// character the code page lacks becomes "?".
QString ansi(const QString& text) {
    return fromAnsi(toAnsi(text));
}

QString errorSource() {
    const QString program = QCoreApplication::instance()
                                ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                : QStringLiteral("tarnwick");
    return program + QStringLiteral(".Registry");
}

[[noreturn]] void raise(int number, const QString& description) {
    throw ComError(number, description, errorSource());
}

// A bool is spelled out because QVariant itself would give "true" and "false" in lower case. The
// result is both what is stored as text and what failure messages show.
QString asText(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::QByteArray) return fromAnsi(value.toByteArray());
    return value.toString();
}

// Only integers of 16 or 32 bits become a DWORD.
std::optional<quint32> asDword(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
        return quint32(value.toUInt());
    default:
        return std::nullopt;
    }
}

// A "%" with another at least two places further on: the text names a variable to expand.
bool looksExpandable(const QString& text) {
    // "%A%" has them at 0 and 2 and counts; "%%" has nothing between and does not. The text
    // between is not looked at, so "5% to 10%" counts as well.
    const qsizetype first = text.indexOf(u'%');
    return first >= 0 && text.indexOf(u'%', first + 2) >= 0;
}

quint32 dwordOf(QByteArray data) {
    // Data of another length is cut, or filled with zeros at the end, so that the read below has
    // its four bytes: the single byte 05 reads as 5.
    data = data.left(4).leftJustified(4, '\0');
    return qFromLittleEndian<quint32>(data.constData());
}

QByteArray bytesOf(quint32 value, bool bigEndian) {
    QByteArray data(4, '\0');
    if (bigEndian)
        qToBigEndian(value, data.data());
    else
        qToLittleEndian(value, data.data());
    return data;
}

QString quotedPath(const QString& path) {
    QString quoted = path;
    if (!quoted.startsWith(u'"')) quoted.prepend(u'"');
    // A lone quote both starts and ends the text, so the size is looked at too: an empty path
    // becomes two quotes, not one.
    if (quoted.size() < 2 || !quoted.endsWith(u'"')) quoted.append(u'"');
    return quoted;
}

} // namespace

// The root appears in signed decimal, HKEY_LOCAL_MACHINE as -2147483646. The quote before the
// section stays open; setValueFailure and DeleteValue go on with "',Key: '", which closes it.
QString Registry::describe(const QString& what) const {
    return what + QStringLiteral("Key: '") + QString::number(classKey_) + QStringLiteral("',Section: '") +
           sectionKey_;
}

bool Registry::KeyExists() const {
    const auto root = rootOf(classKey_);
    return root && reg::keyExists(*root, ansi(sectionKey_));
}

QVariant Registry::Value() {
    const auto root = rootOf(classKey_);
    reg::Value stored;
    if (!root || !reg::readValue(*root, ansi(sectionKey_), ansi(valueKey_), &stored).ok()) return default_;
    // A setValue after this read goes by the type found, not by the one set before. When the key
    // or value is missing, the return above leaves the type alone.
    valueType_ = qint32(stored.type);
    switch (stored.type) {
    case reg::type::Text:
    case reg::type::ExpandText:
    case reg::type::MultiText: {
        // The stored bytes less the terminating zero; a text without even that cannot be read.
        if (stored.data.isEmpty())
            platform::com::RaiseRuntimeError(platform::com::err::InvalidCall, errorSource());
        const QString text = fromAnsi(stored.data.left(stored.data.size() - 1));
        if (stored.type == reg::type::ExpandText) return platform::shell::expandEnvironmentStrings(text);
        return text;
    }
    case reg::type::Dword:
        return qint32(dwordOf(stored.data));
    case reg::type::DwordBigEndian:
        // dwordOf takes the low byte first, so the bytes 00 00 00 05 arrive as 0x05000000 and the
        // swap makes them 5.
        return qint32(qbswap(dwordOf(stored.data)));
    default:
        return stored.data;
    }
}

QString Registry::setValueFailure(const QString& name, const QVariant& value) const {
    return describe(QStringLiteral("Failed to set registry value ")) + QStringLiteral("',Key: '") + name +
           QStringLiteral("' to value: '") + asText(value) + QStringLiteral("'");
}

void Registry::setValue(const QVariant& value) {
    const QString failed = setValueFailure(valueKey_, value);
    const auto root = rootOf(classKey_);
    // The key is created before the value is converted, so it is there afterwards even when
    // `stored` writes nothing or raises.
    if (!root || !reg::createKey(*root, ansi(sectionKey_)).ok()) raise(ErrRegistry, failed);
    const auto data = stored(value, failed);
    if (!data) return;
    if (!reg::writeValue(*root, ansi(sectionKey_), ansi(valueKey_), *data).ok()) raise(ErrSetValue, failed);
}

void Registry::setValues(const QList<std::pair<QString, QVariant>>& values) {
    if (values.isEmpty()) return;
    const QString firstFailed = setValueFailure(values.first().first, values.first().second);
    const auto root = rootOf(classKey_);
    if (!root) raise(ErrRegistry, firstFailed);
    // Converted first, so a value that cannot be written leaves the store untouched.
    QList<reg::NamedValue> batch;
    // A value for which the type writes nothing is left out and the rest still go. One that raises
    // is named in its own message, whereas failures of the store below name the first of the list.
    for (const auto& [name, value] : values)
        if (const auto data = stored(value, setValueFailure(name, value))) batch.append({ansi(name), *data});
    const reg::Result r = reg::writeValues(*root, ansi(sectionKey_), batch);
    if (r.status == reg::Status::AccessDenied) raise(ErrRegistry, firstFailed);
    if (!r.ok()) raise(ErrSetValue, firstFailed);
}

std::optional<reg::Value> Registry::stored(const QVariant& value, const QString& failed) const {
    reg::Value stored;
    switch (valueType_) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString text = asText(value);
        // The text decides between the two types, not ValueType: "%TEMP%\x" is stored as
        // ExpandText even under REG_SZ, and "plain" as Text even under REG_EXPAND_SZ.
        stored.type = looksExpandable(text) ? reg::type::ExpandText : reg::type::Text;
        // Value takes this zero byte off again; with it even an empty text has one byte and can be
        // read.
        stored.data = toAnsi(text) + '\0';
        break;
    }
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
        // Anything but a 16- or 32-bit integer writes nothing, and that is not a failure.
        const auto number = asDword(value);
        if (!number) return std::nullopt;
        stored.type = quint32(valueType_);
        stored.data = bytesOf(*number, valueType_ == REG_DWORD_BIG_ENDIAN);
        break;
    }
    case REG_BINARY:
        if (value.typeId() != QMetaType::QByteArray) raise(ErrRegistry, failed);
        stored.type = reg::type::Binary;
        stored.data = value.toByteArray();
        break;
    // REG_MULTI_SZ lands here too, so it can be read but not written, and so does the 0 of a new
    // object.
    default:
        // An unknown type is invalid data: nothing is written, and the write failed.
        raise(ErrSetValue, failed);
    }
    return stored;
}

// True or an exception, never false; the same holds for DeleteKey and DeleteValue.
bool Registry::CreateKey() {
    const auto root = rootOf(classKey_);
    if (!root || !reg::createKey(*root, ansi(sectionKey_)).ok())
        raise(ErrRegistry, QStringLiteral("Failed to create registry Key: '") + sectionKey_);
    return true;
}

bool Registry::DeleteKey() {
    const auto root = rootOf(classKey_);
    if (!root || !reg::deleteKey(*root, ansi(sectionKey_)).ok())
        raise(ErrRegistry, describe(QStringLiteral("Failed to delete registry ")));
    return true;
}

bool Registry::DeleteValue() {
    const auto root = rootOf(classKey_);
    // Tested ahead of the deletion, so that a key out of reach is told apart from a value that
    // cannot be deleted. Both raise 26001; only the text differs.
    if (!root || !reg::canWrite(*root) || !reg::keyExists(*root, ansi(sectionKey_)))
        raise(ErrRegistry, QStringLiteral("Failed to open key '") + QString::number(classKey_) +
                               QStringLiteral("',Section: '") + sectionKey_ +
                               QStringLiteral("' for delete access"));
    if (!reg::deleteValue(*root, ansi(sectionKey_), ansi(valueKey_)).ok())
        raise(ErrRegistry, describe(QStringLiteral("Failed to delete registry ")) +
                               QStringLiteral("',Key: '") + valueKey_);
    return true;
}

namespace {

// Both enumerations: a key that does not open lists nothing; other failures are raised.
bool enumerate(qint32 classKey, const QString& section, bool sections, int errorNumber, QStringList& names,
               qint32& count) {
    // Set before anything can fail, so no old contents survive. With the names A and B found, the
    // list holds an empty text, A and B, and the count is 2.
    names = QStringList{QString()};
    count = 0;
    const auto root = rootOf(classKey);
    if (!root) return true;
    QStringList found;
    const reg::Result r = sections ? reg::subKeyNames(*root, ansi(section), &found)
                                   : reg::valueNames(*root, ansi(section), &found);
    if (r.status == reg::Status::KeyNotFound) return true;
    if (!r.ok()) raise(errorNumber, r.detail);
    for (const QString& name : found)
        names << fromAnsi(toAnsi(name));
    count = qint32(found.size());
    return true;
}

} // namespace

bool Registry::EnumerateValues(QStringList& sKeyNames, qint32& lKeyCount) {
    return enumerate(classKey_, sectionKey_, false, ErrEnumerateValues, sKeyNames, lKeyCount);
}

bool Registry::EnumerateSections(QStringList& sSect, qint32& lSectCount) {
    return enumerate(classKey_, sectionKey_, true, ErrEnumerateSections, sSect, lSectCount);
}

// Writes the key's default value, as the fresh object has no value name. The path ".txt" is used
// as it is under HKEY_CLASSES_ROOT and becomes "SOFTWARE\Classes\.txt" under HKEY_LOCAL_MACHINE. A
// failure raises and so ends the caller's whole sequence.
void Registry::writeDefaultText(qint32 root, const QString& path, const QString& text) {
    Registry r;
    r.setClassKey(root);
    r.setSectionKey(root == HKEY_CLASSES_ROOT ? path : QStringLiteral("SOFTWARE\\Classes\\") + path);
    r.setValueType(REG_SZ);
    r.setValue(text);
}

// Writes the same entries under both roots, one key at a time: extension to class, class to
// description, then each wanted verb with its menu text and command. Nothing is undone when a
// write raises, so entries made until then remain. sAssociation comes without its dot.
void Registry::CreateEXEAssociation(const QString& sExePath, const QString& sClassName,
                                    const QString& sClassDescription, const QString& sAssociation,
                                    const QString& sOpenMenuText, bool bSupportPrint,
                                    const QString& sPrintMenuText, bool bSupportNew,
                                    const QString& sNewMenuText, bool bSupportInstall,
                                    const QString& sInstallMenuText, qint32 lDefaultIconIndex) {
    const QString exe = quotedPath(sExePath);
    const QString document = QStringLiteral("\"%1\""); // the file the shell hands over
    struct Verb {
        bool wanted;
        QString key, text, fallback, switchText;
    };
    const Verb verbs[] = {
        {true, QStringLiteral("open"), sOpenMenuText, QStringLiteral("&Open"), QString()},
        {bSupportPrint, QStringLiteral("print"), sPrintMenuText, QStringLiteral("&Print"),
         QStringLiteral("/p")},
        {bSupportInstall, QStringLiteral("add"), sInstallMenuText, QStringLiteral("&Install ") + sAssociation,
         QStringLiteral("/a")},
        {bSupportNew, QStringLiteral("new"), sNewMenuText, QStringLiteral("&New"), QStringLiteral("/n")},
    };
    for (const qint32 root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE}) {
        writeDefaultText(root, QStringLiteral(".") + sAssociation, sClassName);
        writeDefaultText(root, sClassName, sClassDescription);
        for (const Verb& verb : verbs) {
            if (!verb.wanted) continue;
            const QString key = sClassName + QStringLiteral("\\shell\\") + verb.key;
            writeDefaultText(root, key, verb.text.isEmpty() ? verb.fallback : verb.text);
            // The switch stands before the file: "C:\My App\a.exe" /p "%1" is a print command. The
            // quotes keep a path with spaces in one argument.
            const QString command = verb.switchText.isEmpty()
                                        ? exe + u' ' + document
                                        : exe + u' ' + verb.switchText + u' ' + document;
            writeDefaultText(root, key + QStringLiteral("\\command"), command);
        }
        if (lDefaultIconIndex >= 0)
            writeDefaultText(root, sClassName + QStringLiteral("\\DefaultIcon"),
                             exe + u',' + QString::number(lDefaultIconIndex));
    }
}

void Registry::CreateAdditionalEXEAssociations(const QString& sClassName, const QStringList& vItems) {
    // This check and the next come before the first write, so a refused call changes nothing. Four
    // items raise; an empty list passes here but still needs the class.
    if (vItems.size() % 3 != 0)
        raise(ErrAssociationList,
              QStringLiteral("Invalid parameter list passed to "
                             "CreateAdditionalEXEAssociations - expected Name/Text/Command"));
    Registry classKey;
    classKey.setClassKey(HKEY_CLASSES_ROOT);
    classKey.setSectionKey(sClassName);
    // Only HKEY_CLASSES_ROOT is asked. CreateEXEAssociation makes this key, so it is to be called
    // first.
    if (!classKey.KeyExists())
        raise(ErrAssociationClass,
              QStringLiteral("Error - attempt to create additional associations before class defined."));
    // Items 0 to 2 make the first verb, 3 to 5 the second. The command is written as given: unlike
    // in CreateEXEAssociation, no quotes, switch or "%1" are added.
    for (qsizetype i = 0; i < vItems.size(); i += 3) {
        const QString key = sClassName + QStringLiteral("\\shell\\") + vItems[i];
        for (const qint32 root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE}) {
            writeDefaultText(root, key, vItems[i + 1]);
            writeDefaultText(root, key + QStringLiteral("\\command"), vItems[i + 2]);
        }
    }
}
