/*
 * Asks for a search pattern in a modal dialog and hands it back through a reference argument. OK
 * stores the text in accepted_ only after a check on its "@", and ChooseSearch copies that member
 * out once the dialog has ended.
 */
#include "fUser_GoSearch.h"

#include "SearchTexts.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/INewObjectDialogs.h"
#include "platform/ui/Dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes a fresh separator at each call, since one widget can hold only one place in a layout; the
// parent owns it.
QFrame* NewLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

fUser_GoSearch::fUser_GoSearch(QWidget* parent) : EntryDialog(parent) {
    setObjectName(ISearchChooser::WindowName);
    setWindowTitle(QStringLiteral("New Mail box Search"));
    txtSearch_ = new QLineEdit(QStringLiteral("*@*"), this);
    txtSearch_->setObjectName(QStringLiteral("txtSearch"));
    auto* lblSearch = new QLabel(QStringLiteral("&Search For:"), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    lblSearch->setBuddy(txtSearch_);
    auto* lblInstructions = new QLabel(QString::fromLatin1(SearchInstructions), this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addWidget(NewLine(this));
    layout->addWidget(lblSearch);
    layout->addWidget(txtSearch_);
    layout->addWidget(NewLine(this));
    DialogKit::AddOkCancel(this, layout, QStringLiteral("&OK"), QStringLiteral("&Cancel"), cmdOk_,
                           cmdCancel_);
    resize(400, 200);

    connect(cmdOk_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    CancelBy(cmdCancel_);
}

bool fUser_GoSearch::ChooseSearch(QString& sSearch) {
    const Outcome outcome = Run();
    // Once unloaded, the dialog may no longer exist, so no member is read and sSearch keeps the
    // caller's value.
    if (outcome == Outcome::Unloaded) return false;
    // This runs after a cancel too: sSearch then gets the pattern accepted earlier, or an empty
    // string if there was none, so callers must go by the return value.
    sSearch = accepted_;
    return outcome == Outcome::Confirmed;
}

void fUser_GoSearch::cmdOk_Click() {
    const QString text = txtSearch_->text();
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    // Only the place of the first "@" is checked; the view checks the pattern itself.
    if (at <= 0 || at == text.size() - 1) {
        platform::ui::warning(QString::fromLatin1(InvalidSearch));
        return;
    }
    accepted_ = text;
    CloseAsConfirmed();
}
