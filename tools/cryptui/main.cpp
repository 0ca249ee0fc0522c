// cvcryptui: the password encoding tool.
#include "tools/cryptui/modStartup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CVCryptUI::modStartup::Main();
    return QApplication::exec();
}
