#include "Header.h"

namespace cvmime10 {

void Header::appendToValue(QStringView more) {
    m_value.reserve(m_value.size() + 1 + more.size());
    m_value += QLatin1Char(' ');
    m_value += more;
}

} // namespace cvmime10
