#pragma once

#include <QStringView>
#include <QtGlobal>

// The number a text begins with (leading blanks skipped, a sign, digits, a fraction and an
// exponent), rounded half to even to a whole number. No number, or one outside the 32-bit
// range, gives 0: the files that hold such numbers are edited by hand.
qint32 LeadingNumber(QStringView text);
