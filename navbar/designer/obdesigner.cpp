#include "OBDesignerWindow.h"

#include <QApplication>
#include <cstdio>

// obdesigner FILE: designs a navigation bar and saves its stored properties in FILE, as the
// console's forms keep the designs of the bars they place.
int main(int argc, char** argv) {
    // The usage needs no display.
    if (argc != 2) {
        std::fputs("usage: obdesigner FILE\n"
                   "Opens the navigation bar design in FILE (a new bar when FILE does not exist).\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("obdesigner"));
    OBDesignerWindow window;
    if (!window.open(QApplication::arguments().at(1))) return 1;
    window.show();
    return QApplication::exec();
}
