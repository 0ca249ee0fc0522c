/*
 * Runs the registered benchmarks while a core application object lives around them.
 */
#include "BenchSupport.h"

#include <QCoreApplication>

namespace twbench {

int runCoreBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}

} // namespace twbench
