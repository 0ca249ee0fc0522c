/*
 * Fills in the options that make one relay server dialog serve as either the mail exchanger or the
 * gateway editor; only the gateway sets an explanation, and otherwise the shape's own defaults
 * stay.
 */
#include "ServerEditShape.h"

RelayServerDialog::Shape ServerEditShape(const QString& formName, bool newer, bool gateway) {
    RelayServerDialog::Shape shape;
    shape.formName = formName;
    shape.caption = gateway ? QStringLiteral("SMTP Gateway") : QStringLiteral("Mail Exchanger");
    shape.newer = newer;
    shape.olderZeroShowsAs25 = true;
    shape.lowerCaseOnOk = newer;
    if (gateway) {
        shape.explanation = QStringLiteral("Enter the default mail server Corvane should use when sending "
                                           "messages.  This server takes precedence over MX records.");
        shape.explanationName = QStringLiteral("lblDefaultSMTPGw");
    }
    return shape;
}
