/*
 * Runs the registered benchmarks inside a QApplication.
 */
#include "BenchSupport.h"

#include <QApplication>

namespace twbench {

int runGuiBenchmarks(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform while being constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}

} // namespace twbench
