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
    // One part of Program(), 0 (major) to 3 (build); 0 where the stamp has none.
    static int ProgramPart(int part);
};
