#pragma once

#include <QList>
#include <QString>

namespace cvcomm121 {

// One entry of a server folder listing. A listing is an array whose element 0 stays empty and
// whose upper bound is the number of files.
struct DirectoryList {
    QString FileName; // the file's name as listed, quotes removed
    double Size = 0;  // the file's size as listed

    friend bool operator==(const DirectoryList&, const DirectoryList&) = default;
};

} // namespace cvcomm121
