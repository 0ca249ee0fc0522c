#include "pagFormats.h"

pagFormats::pagFormats(QWidget* parent)
    : EditorPage(QStringLiteral("Formats"), QStringLiteral("pagFormats"), parent), ctxFormats1(editor()) {
    ctxFormats1->setObjectName(QStringLiteral("ctxFormats1"));
}
