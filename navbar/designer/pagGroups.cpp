/*
 * The base constructor runs first and makes editor() ready here.
 */
#include "pagGroups.h"

pagGroups::pagGroups(QWidget* parent)
    : EditorPage(QStringLiteral("Buttons"), QStringLiteral("pagGroups"), parent), ctxGroups1_(editor()) {
    ctxGroups1_->setObjectName(QStringLiteral("ctxGroups1"));
}
