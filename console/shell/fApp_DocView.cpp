/*
 * Lays out a window of fixed size by plain arithmetic and shows one text in it at a time.
 * DisplayText fills the window and then blocks in a modal show, which the OK button ends by hiding
 * the form. Hiding does not destroy it, so the caller still owns the viewer when the call returns.
 */
#include "fApp_DocView.h"

#include "console/foundation/ITextViewer.h"
#include "console/foundation/modGeneral.h"
#include "platform/ui/PictureBox.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

namespace {

// The window's fixed plan, in pixels.
constexpr int kWidth = 560;
constexpr int kHeight = 400;
constexpr int kMargin = 8;
constexpr int kIcon = 48;
constexpr int kStrip = 40;

// Rounds an odd length up, 45 giving 23, where whole-number division would give 22.
int half(int length) {
    return int(std::lround(length / 2.0));
}

} // namespace

fApp_DocView::fApp_DocView(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(ITextViewer::WindowName);
    setFixedSize(kWidth, kHeight);

    pbIcon_ = new platform::ui::PictureBox(this);
    pbIcon_->setObjectName(QStringLiteral("pbIcon"));
    pbIcon_->setGeometry(kMargin, kMargin, kIcon, kIcon);

    txtDisplay_ = new QPlainTextEdit(this);
    txtDisplay_->setObjectName(QStringLiteral("txtDisplay"));
    // The text is only shown, never read back.
    txtDisplay_->setReadOnly(true);
    txtDisplay_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int textLeft = 2 * kMargin + kIcon;
    // The text starts at 2 * 8 + 48 = 64 and measures 488 by 344, so it ends at 352. The button
    // strip starts at 356, which leaves four pixels between them.
    txtDisplay_->setGeometry(textLeft, kMargin, kWidth - textLeft - kMargin, kHeight - kStrip - 2 * kMargin);

    pbCenter_ = new QWidget(this);
    pbCenter_->setObjectName(QStringLiteral("pbCenter"));
    pbCenter_->setGeometry(0, kHeight - kStrip - kMargin / 2, kWidth, kStrip);
    cmdOk_ = new QPushButton(QStringLiteral("&OK"), pbCenter_);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->resize(90, 28);
    cmdOk_->move(half(pbCenter_->width()) - half(cmdOk_->width()), (kStrip - cmdOk_->height()) / 2);

    modGeneral::DrawIcon(QStringLiteral("DOCUMENTREVIEW"), kIcon, *pbIcon_);

    setDefaultButton(cmdOk_);
    connect(cmdOk_, &QPushButton::clicked, this, &QWidget::hide);
}

void fApp_DocView::DisplayText(const QString& FormCaption, const QString& DisplayText) {
    setWindowTitle(FormCaption);
    txtDisplay_->setPlainText(DisplayText);
    // Takes the focus away from the text box before the modal show begins.
    cmdOk_->setFocus();
    showModal();
}
