#pragma once

#include "EditorPage.h"
#include "ctxFormats.h"

// The "Formats" property page of the navigation bar.
class pagFormats : public EditorPage<ctxFormats> {
public:
    explicit pagFormats(QWidget* parent = nullptr);

    ctxFormats* ctxFormats1() const { return ctxFormats1_; }

private:
    ctxFormats* ctxFormats1_;
};
