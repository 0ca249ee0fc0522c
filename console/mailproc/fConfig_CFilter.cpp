/*
 * Edits one filter line as a path, two ignore flags and an ordered parameter list. GetFilter takes
 * the line apart into the controls through Load, runs the window modally, and hands the new line
 * and its display name back only when it was confirmed. The OK handler checks the path, composes
 * both results into action_ and display_, and only then closes, because GetFilter reads those
 * members once the modal run ends. Which flags can be changed depends on the version of the
 * current server.
 */
#include "fConfig_CFilter.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/FilterLine.h"
#include "console/foundation/IFilterLineEditor.h"
#include "console/foundation/ParameterList.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kPrompt =
    "Enter the value of the new parameter you wish to add to the Corvane filter upon execution.";
const char* const kTitle = "Corvane Filter";

// Gives 0 when there is no current server. Each version test below then fails, so both flag boxes
// stay disabled.
qint32 ServerVersion() {
    return ServerConnection::Current().Server() ? ServerConnection::Current().Server()->ServerVersionNumeric()
                                                : 0;
}

} // namespace

fConfig_CFilter::fConfig_CFilter(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IFilterLineEditor::WindowName);
    setWindowTitle(QLatin1String(kTitle));

    auto* layout = new QVBoxLayout(this);
    DialogKit::AddHeader(
        this, layout, QStringLiteral("EXECFILTER"),
        QStringLiteral("Add or edit an Corvane filter located on the mail server.  You must supply "
                       "the full path for the filter and the filter name (e.g. "
                       "c:\\corvaneroot\\bin\\filter.exe)."),
        pbIcon_, lblCaption_);
    layout->addWidget(DialogKit::Line(QStringLiteral("linHeader"), this));

    txtFilter_ = DialogKit::LineEdit(this, "txtFilter");
    txtFilter_->setMaxLength(255);
    chkAEX_ = new QCheckBox(QStringLiteral("&Ignore if Authenticated"), this);
    chkAEX_->setObjectName(QStringLiteral("chkAEX"));
    chkWLEX_ = new QCheckBox(QStringLiteral("Ignore if IP is &Whitelisted"), this);
    chkWLEX_->setObjectName(QStringLiteral("chkWLEX"));
    auto* grid = new QGridLayout;
    grid->addWidget(DialogKit::Label(this, "lblFilter", QStringLiteral("&Filter"), txtFilter_), 0, 0);
    grid->addWidget(txtFilter_, 0, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkAEX_);
    checks->addWidget(chkWLEX_);
    checks->addStretch();
    grid->addLayout(checks, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    parameters_ = new ParameterList(
        4484.97, QStringLiteral("cmdUp"), QStringLiteral("cmdDown"),
        {QLatin1String(kPrompt), QLatin1String(kTitle), QStringLiteral("Invalid filter parameter.")}, this);
    layout->addWidget(parameters_, 1);

    layout->addWidget(DialogKit::Line(QStringLiteral("linButtons"), this));
    auto* buttons = new QHBoxLayout;
    DialogKit::AddOkCancel(this, buttons, QStringLiteral("&Add"), QStringLiteral("&Cancel"), cmdOk_,
                           cmdCancel_);
    layout->addLayout(buttons);
    resize(440, 400);

    // Servers up to 1.20 know no authentication flag.
    chkAEX_->setEnabled(ServerVersion() >= 121);

    connect(cmdOk_, &QPushButton::clicked, this, &fConfig_CFilter::cmdOk_Click);
    CancelBy(cmdCancel_);
}

platform::comctl::ListView* fConfig_CFilter::lvParameters() const {
    return parameters_->list();
}

// The arguments are copied into members and written back only after confirmation, so a cancelled
// edit leaves the caller's strings as they were.
bool fConfig_CFilter::GetFilter(QString& sAction, QString& sDisplay, bool bWLEX) {
    action_ = sAction;
    display_ = sDisplay;
    // This has to come before Load, which checks whether the box is enabled to decide if the
    // white-list flag is kept. With bWLEX true, a server numbered 122 still gets a disabled box,
    // and one numbered 123 an enabled one.
    chkWLEX_->setEnabled(bWLEX && ServerVersion() >= 123);
    Load(sAction);
    if (!RunModal()) return false;
    sAction = action_;
    sDisplay = display_;
    return true;
}

// Resets every control before looking at the line, so nothing from an earlier filter remains. An
// empty line means a new filter and leaves the window blank with an Add button; otherwise the line
// is split and its parameters become rows in their stored order.
void fConfig_CFilter::Load(const QString& sAction) {
    lvParameters()->clear();
    txtFilter_->clear();
    chkAEX_->setChecked(false);
    chkWLEX_->setChecked(false);
    if (sAction.isEmpty()) {
        cmdOk_->setText(QStringLiteral("&Add"));
        return;
    }
    cmdOk_->setText(QStringLiteral("&Update"));
    const FilterLine::Parts line = FilterLine::Read(sAction);
    // The authentication flag shows even where the box is off, so it is kept; a white-list flag
    // the caller's list does not offer is dropped.
    chkAEX_->setChecked(line.aex);
    // A line carrying the flag shows an unchecked box when the box is disabled, and the OK handler
    // then writes the line without it.
    chkWLEX_->setChecked(line.wlex && chkWLEX_->isEnabled());
    txtFilter_->setText(line.path);
    for (const QString& parameter : line.parameters)
        lvParameters()->addItem(parameters_->NextKey(), parameter);
}

void fConfig_CFilter::cmdOk_Click() {
    const QString path = txtFilter_->text().trimmed();
    // The file title is tested as well because it becomes the display text, so a path that yields
    // none is refused along with an empty one.
    if (path.isEmpty() || !ParameterList::IsPlainField(path) || FilterLine::FileTitle(path).isEmpty()) {
        platform::ui::warning(QStringLiteral("Invalid filter name."));
        // The untrimmed text is tested here, so a field holding just spaces is selected and the
        // next keystroke replaces it.
        if (!txtFilter_->text().isEmpty()) txtFilter_->selectAll();
        txtFilter_->setFocus();
        return;
    }
    FilterLine::Parts line;
    line.aex = chkAEX_->isChecked();
    line.wlex = chkWLEX_->isChecked();
    line.path = path;
    for (int i = 0; i < lvParameters()->count(); ++i)
        line.parameters << lvParameters()->item(i)->text();
    display_ = FilterLine::FileTitle(path);
    action_ = FilterLine::Write(line);
    // Both results must be in place by now, since closing lets GetFilter continue and copy them to
    // the caller.
    CloseAsConfirmed();
}
