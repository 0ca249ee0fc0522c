#pragma once

#include <QtGlobal>

namespace cvcomm121 {

// How the end of a server reply is recognised.
enum ParseMethods : qint32 {
    CV_PARSERESTR = 1,   // one status line
    CV_PARSEDATA = 2,    // a status line, data lines and a line holding only "."; or one error line
    CV_PARSECONNECT = 3, // the greeting line
};

} // namespace cvcomm121
