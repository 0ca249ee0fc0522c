/*
 * The base page is built first, so editor() can already supply the control.
 */
#include "pagFormats.h"

pagFormats::pagFormats(QWidget* parent)
    : EditorPage(QStringLiteral("Formats"), QStringLiteral("pagFormats"), parent), ctxFormats1_(editor()) {
    ctxFormats1_->setObjectName(QStringLiteral("ctxFormats1"));
}
