#pragma once

#include <QCheckBox>

// A check box with a grey state that only the program sets: a click on it goes from unchecked
// to checked and from checked or grey to unchecked, as the form toolkit's boxes do. Qt's own
// three-state box would cycle through grey on clicks.
class ThreeStateCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override;
};
