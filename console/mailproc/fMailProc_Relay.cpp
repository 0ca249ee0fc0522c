#include "fMailProc_Relay.h"

namespace {

RelayServerDialog::Shape shapeOf(fMailProc_Relay::Edition edition) {
    RelayServerDialog::Shape shape;
    shape.newer = edition == fMailProc_Relay::Edition::Newer;
    shape.formName = shape.newer ? QStringLiteral("fMailProc_Relay124") : QStringLiteral("fMailProc_Relay");
    shape.caption = QStringLiteral("SMTP Relay Server");
    return shape;
}

} // namespace

fMailProc_Relay::fMailProc_Relay(Edition edition, QWidget* parent)
    : RelayServerDialog(shapeOf(edition), parent), edition_(edition) {}
