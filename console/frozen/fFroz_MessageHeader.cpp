/*
 * Displays a name and a value handed in by the caller and blocks until the window is dismissed.
 * The constructor builds the banner, the text box and one button with placeholder texts, and
 * ViewHeader overwrites those texts before it enters the modal loop.
 */
#include "fFroz_MessageHeader.h"

#include "console/foundation/DialogKit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

fFroz_MessageHeader::fFroz_MessageHeader(QWidget* parent) : Form(parent) {
    setObjectName(fFroz_MessageHeader::WindowName);
    setWindowTitle(QStringLiteral("Header Details"));
    auto* banner = DialogKit::Banner(QStringLiteral("Header: [Header.Name]"), QString(), this);
    banner->setObjectName(QStringLiteral("Banner"));
    // The banner's own title label serves as the name label, so ViewHeader writes straight into
    // the banner.
    lblHdrName_ = banner->title();
    lblHdrName_->setObjectName(QStringLiteral("lblHdrName"));
    banner->description()->hide();
    txtHdrValue_ = new QPlainTextEdit(QStringLiteral("[Header.Value]\r\n"), this);
    txtHdrValue_->setObjectName(QStringLiteral("txtHdrValue"));
    txtHdrValue_->setReadOnly(true);
    txtHdrValue_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdClose_ = DialogKit::Button(QStringLiteral("&Close"), QStringLiteral("cmdClose"), this);

    auto* layout = new QVBoxLayout(this);
    // The outer layout has no margins so that the banner reaches the window's edges; the body
    // below brings its own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(11, 6, 11, 11);
    body->addWidget(txtHdrValue_, 1);
    body->addWidget(DialogKit::Line(QStringLiteral("Line1(0)"), this));
    DialogKit::AddButtonRow(body, {cmdClose_});
    layout->addLayout(body, 1);
    resize(440, 260);

    setDefaultButton(cmdClose_);
    setCancelButton(cmdClose_);
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::hide);
}

void fFroz_MessageHeader::ViewHeader(const QString& sHeader, const QString& sValue) {
    lblHdrName_->setText(QStringLiteral("Header: ") + sHeader);
    // Set as plain text, so markup inside a header value is shown as written.
    txtHdrValue_->setPlainText(sValue);
    showModal();
}
