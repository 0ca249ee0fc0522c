/*
 * Sends grey down the same branch as checked, clearing the box.
 */
#include "ThreeStateCheckBox.h"

void ThreeStateCheckBox::nextCheckState() {
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}
