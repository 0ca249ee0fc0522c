#pragma once

#include <QString>
#include <functional>
#include <optional>

// What a program of the product says of itself: its product name, what it is for, its maker and
// its version. `--version` prints it, and the program's desktop entry carries the same name and
// description.
struct ProgramIdentity {
    QString ProductName;
    QString Description;
    // What the program is started with beside its options, as the usage names it ("FILE"), and
    // what it then opens in its window; both empty for a program that takes options alone.
    QString Operand = {};
    QString OperandOpens = {};

    // The maker, as every program's legal notice names it.
    static QString Company();
    // "Copyright (C) " and the maker, then ".  All rights reserved."
    static QString LegalNotice();

    // The lines --version prints, each ended by a line feed: the product name and the running
    // program's version as the product shows it (Version::ProgramText), the description, the
    // legal notice, and the program's file with its four-part file version.
    QString VersionText() const;
    // Writes VersionText to the standard output; 0, the program's exit code.
    int PrintVersion() const;

    // How the program is started: "Usage: ", the program's file, its options and its operand.
    QString UsageLine() const;
    // The lines --help prints: the usage line, the description, and the options the program
    // reads before it shows a window.
    QString HelpText() const;
    // Writes HelpText to the standard output; 0, the program's exit code.
    int PrintHelp() const;
    // Writes what is wrong with the arguments, after the program's file name, and the usage line
    // to the error output; 2, the program's exit code.
    int PrintMisuse(const QString& what) const;

    // What is wrong with the arguments beside --help, -h, --version and the toolkit's own options
    // (-session, -platform, -style, ... with their values), empty when nothing is;
    // `operand` then holds the operand of a program that takes one. Whatever begins with "-" is
    // an option, never the operand, so an option the program does not know is refused rather
    // than opened as a file; a program without an operand takes nothing else, and one with an
    // operand takes exactly one.
    QString Misuse(int argc, char** argv, QString* operand = nullptr) const;

    // Answers the arguments before the program makes its application object, so that none of
    // this needs a display, and gives the exit code: --help or -h (PrintHelp), else --version
    // (`printVersion`, PrintVersion when none is given), else arguments the program does not take
    // (Misuse, PrintMisuse). Nothing when the program is to start; `operand` then holds its
    // operand, if it takes one.
    std::optional<int> AnswerArguments(int argc, char** argv, QString* operand = nullptr,
                                       const std::function<int()>& printVersion = {}) const;

    // True when one of the arguments is "--version". Read before any application object is
    // made, so that a program asked for its version needs no display.
    static bool AskedForVersion(int argc, char** argv);
    // True when one of the arguments is "--help" or "-h"; read the same way. It goes before
    // --version.
    static bool AskedForHelp(int argc, char** argv);
};
