#include "console/foundation/Version.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Version, ReadsTheStampOfAFileInAFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto put = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The literal is split after \x7f because the hex escape would otherwise take the E of ELF as
    // another digit.
    put("stamped.so", QByteArray("\x7f"
                                 "ELF...") +
                          "TARNWICK_FILE_" + "VERSION=1.03.0.0180" + '\0' + "...");
    put("plain.so", QByteArray("\x7f"
                               "ELF... no stamp here"));

    // Leading zeros go, part by part: 03 becomes 3 and 0180 becomes 180.
    EXPECT_EQ(Version::GetVersion(dir.path(), QStringLiteral("stamped.so")), QStringLiteral("1.3.0.180"));
    EXPECT_EQ(Version::GetVersion(dir.path(), QStringLiteral("plain.so")), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(Version::GetVersion(dir.path(), QStringLiteral("missing.so")), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(Version::GetVersion(dir.path() + QStringLiteral("/nowhere"), QStringLiteral("stamped.so")),
              QStringLiteral("0.0.0.0"));
}
