#pragma once

#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// What the import wizards' tests share: source files written into a temporary folder, and a
// list's rows read back as text.
namespace importtest {

// Writes `bytes` to a new file "f<n><suffix>" in `dir`, n counting up from 1, and names it.
inline QString writeFile(const QTemporaryDir& dir, int& files, const QByteArray& bytes,
                         const QString& suffix = QStringLiteral(".txt")) {
    const QString path = dir.filePath(QStringLiteral("f%1").arg(++files) + suffix);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The rows of a list as "cell|cell|...", in list order.
inline QStringList cells(const platform::comctl::ListView& list) {
    QStringList out;
    for (int r = 0; r < list.count(); ++r) {
        QStringList row;
        for (int c = 0; c < list.columnCount(); ++c)
            row << list.item(r)->text(c);
        out << row.join(u'|');
    }
    return out;
}

} // namespace importtest
