#pragma once

#include <QString>

// The file version of a program or library, as the about box lists them.
class Version {
public:
    // "a.b.c.d" for the file sFilename in the folder sDirectory (given without a trailing
    // separator); "0.0.0.0" for a file that is missing or carries no version.
    static QString GetVersion(const QString& sDirectory, const QString& sFilename);

    // The running program's own version, "a.b.c.d": the project's version and, last, the build
    // number the build stamped into the program. Everything that shows or compares the
    // console's version reads it here.
    static QString Program();
    // The parts of Program() the product names: its major and minor numbers, and the build
    // number last, which is the program's revision ("1.3.0.180" is revision 180).
    enum Part { Major = 0, Minor = 1, Revision = 3 };
    // One part of Program(), 0 (major) to 3 (revision); 0 where the stamp has none.
    static int ProgramPart(int part);
    // The product's version the program belongs to: major and minor joined by "." ("1.3" for
    // 1.3.0.180). The about box and the update page show it beside the revision as the build.
    static QString ProgramName();
    // The running program's version as the product shows and sends it (the splash window, the
    // update check, the bug report, --version): ProgramName() and the revision joined by "."
    // ("1.3.180" for 1.3.0.180).
    static QString ProgramText();
};
