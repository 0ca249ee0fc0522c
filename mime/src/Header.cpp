#include "Header.h"

namespace cvmime10 {

void Header::appendToValue(QStringView more) {
    // Plain appends let the value grow geometrically: a header of many folded or repeated lines
    // costs linear time, where reserving the exact size for each join would reallocate every time.
    value_ += QLatin1Char(' ');
    value_ += more;
}

} // namespace cvmime10
