#pragma once

#include "EditorPage.h"
#include "ctxGroups.h"

// The "Buttons" property page of the navigation bar.
class pagGroups : public EditorPage<ctxGroups> {
public:
    explicit pagGroups(QWidget* parent = nullptr);

    ctxGroups* ctxGroups1() const { return ctxGroups1_; }

private:
    ctxGroups* ctxGroups1_;
};
