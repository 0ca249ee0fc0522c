/*
 * Translates the chosen edition into the shape from which the shared relay server dialog is built;
 * a free function does this because the base class needs the shape before any member exists.
 */
#include "fMailProc_Relay.h"

namespace {

RelayServerDialog::Shape shapeOf(fMailProc_Relay::Edition edition) {
    RelayServerDialog::Shape shape;
    shape.newer = edition == fMailProc_Relay::Edition::Newer;
    shape.formName = shape.newer ? fMailProc_Relay::WindowName124 : fMailProc_Relay::WindowName;
    shape.caption = QStringLiteral("SMTP Relay Server");
    return shape;
}

} // namespace

fMailProc_Relay::fMailProc_Relay(Edition edition, QWidget* parent)
    : RelayServerDialog(shapeOf(edition), parent), edition_(edition) {}
