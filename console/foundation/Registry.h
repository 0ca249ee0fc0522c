#pragma once

#include "platform/registry/RegistryStore.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

// Reads and writes one registry value at a time. The object is pointed at a value by its root
// (ClassKey), the key path below it (SectionKey), the value's name (ValueKey) and its type
// (ValueType); Value then reads or writes it. Key paths, value names and text travel in the
// ANSI code page: a character it lacks is stored as "?".
class Registry {
public:
    // Root key handles, as the registry numbers them.
    static constexpr qint32 HKEY_CLASSES_ROOT = qint32(0x80000000u);
    static constexpr qint32 HKEY_CURRENT_USER = qint32(0x80000001u);
    static constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002u);

    // Value types.
    static constexpr qint32 REG_SZ = 1;
    static constexpr qint32 REG_EXPAND_SZ = 2;
    static constexpr qint32 REG_BINARY = 3;
    static constexpr qint32 REG_DWORD = 4;
    static constexpr qint32 REG_DWORD_BIG_ENDIAN = 5;
    static constexpr qint32 REG_MULTI_SZ = 7;

    // Error numbers: 26001, and the object-error base 0x80040000 plus 27049 ... 27053.
    static constexpr int ErrRegistry = 26001;
    static constexpr int ErrSetValue = int(0x800469A9u);
    static constexpr int ErrEnumerateSections = int(0x800469AAu);
    static constexpr int ErrEnumerateValues = int(0x800469ABu);
    static constexpr int ErrAssociationList = int(0x800469ACu);
    static constexpr int ErrAssociationClass = int(0x800469ADu);

    qint32 ClassKey() const { return classKey_; }
    void setClassKey(qint32 key) { classKey_ = key; }

    const QVariant& Default() const { return default_; }
    void setDefault(const QVariant& value) { default_ = value; }

    bool KeyExists() const;

    const QString& SectionKey() const { return sectionKey_; }
    void setSectionKey(const QString& path) { sectionKey_ = path; }

    // Reads the value: a text (types 1, 2 expanded, 7), a 32-bit number (4, 5) or the raw bytes
    // (any other type); Default when the key or the value is missing. Sets ValueType to the type
    // found. A text value without any data bytes raises error 5.
    QVariant Value();
    // Writes the value as ValueType says; raises 26001 when the key cannot be opened or created,
    // and 0x800469A9 when the value cannot be written.
    void setValue(const QVariant& value);
    // Writes several values of the section, each named and typed as ValueKey and ValueType would,
    // in one change of the store: either all of them are written or, with the error setValue
    // raises for the first of them, none.
    void setValues(const QList<std::pair<QString, QVariant>>& values);

    const QString& ValueKey() const { return valueKey_; }
    void setValueKey(const QString& name) { valueKey_ = name; }

    qint32 ValueType() const { return valueType_; }
    void setValueType(qint32 type) { valueType_ = type; }

    // Registers "." + sAssociation as a file type of class sClassName opened by sExePath.
    void CreateEXEAssociation(const QString& sExePath, const QString& sClassName,
                              const QString& sClassDescription, const QString& sAssociation,
                              const QString& sOpenMenuText = QString(), bool bSupportPrint = false,
                              const QString& sPrintMenuText = QString(), bool bSupportNew = false,
                              const QString& sNewMenuText = QString(), bool bSupportInstall = false,
                              const QString& sInstallMenuText = QString(), qint32 lDefaultIconIndex = -1);
    // vItems: triples of verb, menu text and command.
    void CreateAdditionalEXEAssociations(const QString& sClassName, const QStringList& vItems);

    bool CreateKey();
    bool DeleteKey();
    bool DeleteValue();

    // The names come back at indexes 1 to the count; index 0 stays empty.
    bool EnumerateValues(QStringList& sKeyNames, qint32& lKeyCount);
    bool EnumerateSections(QStringList& sSect, qint32& lSectCount);

private:
    QString describe(const QString& what) const;
    QString setValueFailure(const QString& name, const QVariant& value) const;
    // The value as stored with ValueType; nullopt when the type writes nothing for it.
    std::optional<platform::registry::Value> stored(const QVariant& value, const QString& failed) const;
    void writeDefaultText(qint32 root, const QString& path, const QString& text);

    qint32 classKey_ = 0;
    QString sectionKey_;
    QString valueKey_;
    qint32 valueType_ = 0;
    QVariant default_;
};
