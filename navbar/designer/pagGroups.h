#pragma once

#include "EditorPage.h"
#include "ctxGroups.h"

// The "Buttons" property page of the navigation bar.
class pagGroups : public EditorPage<ctxGroups> {
public:
    explicit pagGroups(QWidget* parent = nullptr);

    ctxGroups* ctxGroups1;
};
