#include "OBDesignerWindow.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

// obdesigner FILE: designs a navigation bar and saves its stored properties in FILE, as the
// console's forms keep the designs of the bars they place.
int main(int argc, char** argv) {
    // The usage needs no display: asked for, it goes to the standard output; after wrong
    // arguments, to the error output.
    const char* usage = "usage: obdesigner FILE\n"
                        "Opens the navigation bar design in FILE (a new bar when FILE does not exist).\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("obdesigner"));
    OBDesignerWindow window;
    if (!window.open(QApplication::arguments().at(1))) return 1;
    window.show();
    return QApplication::exec();
}
