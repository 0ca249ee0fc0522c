#pragma once

#include <QString>

// What the program's version information says beside the numbers: the legal notice and the
// comments, shown by the about box and the splash window.
namespace ProgramInfo {

QString LegalNotice();
QString Comments();

// Every two spaces made one, in one pass from the left ("a    b" becomes "a  b").
QString FoldDoubleSpaces(const QString& text);

} // namespace ProgramInfo
