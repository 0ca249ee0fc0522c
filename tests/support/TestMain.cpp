// The main of every test program: a Qt application object (so timers, sockets and widgets
// work), then GoogleTest. GUI tests run on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#ifdef TW_TEST_GUI
#include <QApplication>
using App = QApplication;
#else
#include <QCoreApplication>
using App = QCoreApplication;
#endif

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
