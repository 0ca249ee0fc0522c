#include "ProgramIdentity.h"

#include "Version.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstring>

QString ProgramIdentity::Company() {
    return QStringLiteral("Varnholt");
}

QString ProgramIdentity::LegalNotice() {
    return QStringLiteral("Copyright (C) ") + Company() + QStringLiteral(".  All rights reserved.");
}

QString ProgramIdentity::VersionText() const {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return ProductName + u' ' + Version::ProgramText() + u'\n' + Description + u'\n' + LegalNotice() + u'\n' +
           program.fileName() + u' ' + Version::GetVersion(program.path(), program.fileName()) + u'\n';
}

int ProgramIdentity::PrintVersion() const {
    QTextStream(stdout) << VersionText();
    return 0;
}

QString ProgramIdentity::HelpText() const {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QStringLiteral("Usage: ") + program + QStringLiteral(" [--help | --version]\n") + Description +
           QStringLiteral("\n\n"
                          "  -h, --help   Shows this help and ends.\n"
                          "  --version    Shows the product name, the versions and the legal notice, and "
                          "ends.\n"
                          "Without an option the program opens its window on the desktop.\n");
}

int ProgramIdentity::PrintHelp() const {
    QTextStream(stdout) << HelpText();
    return 0;
}

bool ProgramIdentity::AskedForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) return true;
    return false;
}

bool ProgramIdentity::AskedForVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--version") == 0) return true;
    return false;
}
