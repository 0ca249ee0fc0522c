#pragma once

#include <QString>

// The file version of a program or library, as the about box lists them.
class Version {
public:
    // "a.b.c.d" for the file sFilename in the folder sDirectory (given without a trailing
    // separator); "0.0.0.0" for a file that is missing or carries no version.
    static QString GetVersion(const QString& sDirectory, const QString& sFilename);
};
