// cvbugreport: the bug report tool.
#include "tools/bugreport/modStartup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CVBugReport::modStartup::Main();
    return QApplication::exec();
}
