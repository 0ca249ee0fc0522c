#include "pagGroups.h"

pagGroups::pagGroups(QWidget* parent)
    : EditorPage(QStringLiteral("Buttons"), QStringLiteral("pagGroups"), parent), ctxGroups1(editor()) {
    ctxGroups1->setObjectName(QStringLiteral("ctxGroups1"));
}
