#pragma once

#include "platform/codepage/CodePage.h"

#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace importbench {

// The plain program the import benchmarks compare with: the file's lines decoded and cut at
// `delimiter`; the number of fields, or -1 when the file cannot be read.
inline qsizetype plainParse(const QString& path, QChar delimiter) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    qsizetype fields = 0;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const QStringList parts = platform::codepage::fromAnsi(line).split(delimiter);
        fields += parts.size();
        benchmark::DoNotOptimize(parts);
    }
    return fields;
}

} // namespace importbench
