/*
 * Edits one program line of a custom action, with a table of texts and a line kind making the same
 * form serve external commands and filters. GetCommand and GetFilter both lead to Edit, which
 * stores the caller's strings, has Load spread the line over the controls, runs the dialog and
 * copies the stored strings back. cmdOk_Click replaces those stored strings once the path is
 * accepted, so a cancelled dialog returns what it was given. ActionLineCodec reads and composes
 * the line; the form itself deals in path, priority, wait time and parameters.
 */
#include "fMailProc_CmdEdit.h"

#include "console/foundation/ActionLineCodec.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IMailProcCommandEditor.h"
#include "console/foundation/IMailProcFilterEditor.h"
#include "console/foundation/ParameterList.h"
#include "console/foundation/PortBox.h"
#include "console/foundation/modGeneral.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/ctxUpDown.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// What tells the two editors apart; everything else is the same.
struct TwinTexts {
    QLatin1String name;
    // Handed to ProgramLine on OK, so this value decides which kind of line the editor produces.
    ActionLineCodec::Kind kind;
    const char* boxName;
    const char* boxCaption;
    const char* addCaption;
    const char* editCaption;
    const char* description;
    const char* icon;
    const char* refusedPath;
    const char* prompt;
    const char* promptTitle;
    const char* refusedParameter;
    const char* spinReset;
};

// texts() picks by position: the command editor must stay first and the filter editor second. The
// initializers are positional as well, so a field added to TwinTexts needs its value at the same
// place in both rows.
const TwinTexts kTwins[] = {
    {IMailProcCommandEditor::WindowName, ActionLineCodec::Kind::External, "txtCommand", "C&ommand",
     "Add New External Command", "Edit External Command",
     "Add or edit an external command located on the mail server that should be executed when a message is "
     "received.",
     "EXECCOMMAND", "Invalid external command name.",
     "Enter the value of the new parameter you wish to add to the external command upon execution.",
     "External Command", "Invalid command parameter.", "60"},
    {IMailProcFilterEditor::WindowName, ActionLineCodec::Kind::Filter, "txtFilter", "&Filter",
     "Add New Corvane Filter", "Edit Corvane Filter",
     "Add or edit an Corvane filter located on the mail server that should be executed when a message is "
     "received.",
     "EXECFILTER", "Invalid filter name.",
     "Enter the value of the new parameter you wish to add to the Corvane filter upon execution.",
     "Corvane Filter", "Invalid filter parameter.", "0"},
};

const TwinTexts& texts(fMailProc_CmdEdit::Twin twin) {
    return kTwins[twin == fMailProc_CmdEdit::Twin::Filter ? 1 : 0];
}

// In seconds. It serves both as the top given to the wait box and as the upper bound in WaitTime,
// which keeps the two in step.
constexpr qint32 kMaxWait = 600;

} // namespace

fMailProc_CmdEdit::fMailProc_CmdEdit(Twin twin, QWidget* parent) : EntryDialog(parent), twin_(twin) {
    const TwinTexts& t = texts(twin);
    setObjectName(t.name);
    // A first caption; Load sets it again for each call, according to whether a line is added or
    // edited.
    setWindowTitle(QLatin1String(t.addCaption));

    auto* layout = new QVBoxLayout(this);
    DialogKit::AddHeader(this, layout, QLatin1String(t.icon), QLatin1String(t.description), pbIcon_,
                         lblCaption_);
    layout->addWidget(DialogKit::Line(QStringLiteral("linHeader"), this));

    txtCommand_ = DialogKit::LineEdit(this, t.boxName);
    txtCommand_->setMaxLength(255);
    cmbPriority_ = new QComboBox(this);
    cmbPriority_->setObjectName(QStringLiteral("cmbPriority"));
    cmbPriority_->addItems({QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("High")});
    txtWaitTime_ = DialogKit::LineEdit(this, "txtWaitTime");
    // A starting value that Load replaces, with 90 for a new line or with the wait time of the
    // line being edited.
    txtWaitTime_->setText(QStringLiteral("0"));
    txtWaitTime_->setMaximumWidth(60);
    updWaitTime_ = new ctxUpDown(this);
    updWaitTime_->setObjectName(QStringLiteral("updWaitTime"));
    updWaitTime_->setFixedWidth(16);
    PortBox::Rules waitRules;
    waitRules.leaveLow = 0;
    waitRules.leaveHigh = INT_MAX; // no range on leaving; OK holds the value to 0..600
    waitRules.top = kMaxWait;
    waitRules.reset = QLatin1String(t.spinReset);
    waitBox_ = new PortBox(txtWaitTime_, updWaitTime_, waitRules);

    auto* grid = new QGridLayout;
    grid->addWidget(DialogKit::Label(this, "lblCommand", QLatin1String(t.boxCaption), txtCommand_), 0, 0);
    grid->addWidget(txtCommand_, 0, 1, 1, 3);
    grid->addWidget(DialogKit::Label(this, "lblPriority", QStringLiteral("P&riority"), cmbPriority_), 1, 0);
    grid->addWidget(cmbPriority_, 1, 1);
    auto* waitRow = new QHBoxLayout;
    waitRow->setSpacing(0);
    waitRow->addWidget(txtWaitTime_);
    waitRow->addWidget(updWaitTime_);
    waitRow->addSpacing(6);
    waitRow->addWidget(DialogKit::Label(this, "lblSeconds", QStringLiteral("(In Seconds)")));
    waitRow->addStretch();
    grid->addWidget(DialogKit::Label(this, "lblWaitTime", QStringLiteral("&Wait Time"), txtWaitTime_), 2, 0);
    grid->addLayout(waitRow, 2, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    parameters_ = new ParameterList(
        4484.97, QStringLiteral("cmdUp"), QStringLiteral("cmdDown"),
        {QLatin1String(t.prompt), QLatin1String(t.promptTitle), QLatin1String(t.refusedParameter)}, this);
    layout->addWidget(parameters_, 1);

    layout->addWidget(DialogKit::Line(QStringLiteral("linButtons"), this));
    auto* buttons = new QHBoxLayout;
    DialogKit::AddOkCancel(this, buttons, QStringLiteral("&Add"), QStringLiteral("&Cancel"), cmdOk_,
                           cmdCancel_);
    layout->addLayout(buttons);
    resize(440, 420);

    connect(cmdOk_, &QPushButton::clicked, this, &fMailProc_CmdEdit::cmdOk_Click);
    CancelBy(cmdCancel_);
}

platform::comctl::ListView* fMailProc_CmdEdit::lvParameters() const {
    return parameters_->list();
}

// Which of the two members is called makes no difference to the result: the line kind follows
// twin_, fixed at construction.
bool fMailProc_CmdEdit::GetCommand(QString& sAction, QString& sDisplay) {
    return Edit(sAction, sDisplay);
}

bool fMailProc_CmdEdit::GetFilter(QString& sAction, QString& sDisplay) {
    return Edit(sAction, sDisplay);
}

QString fMailProc_CmdEdit::pFileNamePart(const QString& path) {
    return ActionLineCodec::DisplayName(path);
}

bool fMailProc_CmdEdit::Edit(QString& sAction, QString& sDisplay) {
    // Storing the caller's strings first makes the copy after Run harmless on Cancel, since
    // cmdOk_Click has then not changed them.
    action_ = sAction;
    display_ = sDisplay;
    Load(sAction);
    const Outcome outcome = Run();
    // An unloaded form may no longer exist, so this returns before action_ or display_ is read and
    // leaves the caller's strings alone.
    if (outcome == Outcome::Unloaded) return false;
    sAction = action_;
    sDisplay = display_;
    return outcome == Outcome::Confirmed;
}

// The parameter rows are cleared before either branch, so none are left from an earlier line. An
// empty sAction gives the defaults of a new line: normal priority, 90 seconds and no path.
void fMailProc_CmdEdit::Load(const QString& sAction) {
    const TwinTexts& t = texts(twin_);
    lvParameters()->clear();
    if (sAction.isEmpty()) {
        setWindowTitle(QLatin1String(t.addCaption));
        cmdOk_->setText(QStringLiteral("&Add"));
        cmbPriority_->setCurrentIndex(1);
        txtWaitTime_->setText(QStringLiteral("90"));
        txtCommand_->clear();
        return;
    }
    setWindowTitle(QLatin1String(t.editCaption));
    cmdOk_->setText(QStringLiteral("&Update"));
    const ActionLineCodec::Program program = ActionLineCodec::ReadProgram(sAction);
    // Priorities run from -1 (Low) to 1 (High) and the combo rows from 0 to 2, hence the shift by
    // one. High is 1 in the line and row 2 here; cmdOk_Click subtracts the one again.
    cmbPriority_->setCurrentIndex(program.priority + 1);
    txtWaitTime_->setText(QString::number(program.waitTime));
    txtCommand_->setText(program.path);
    // Rows are added in the order of the line, and cmdOk_Click reads them back in row order, so
    // the sequence of parameters survives an edit. NextKey supplies the key of each new row.
    for (const QString& parameter : program.parameters)
        lvParameters()->addItem(parameters_->NextKey(), parameter);
}

qint32 fMailProc_CmdEdit::WaitTime() const {
    // The leave rule sets no practical upper limit, so the bound is applied here: 750 becomes 600
    // and -5 becomes 0.
    return std::clamp<qint32>(waitBox_->value(), 0, kMaxWait);
}

void fMailProc_CmdEdit::cmdOk_Click() {
    const TwinTexts& t = texts(twin_);
    const QString path = txtCommand_->text().trimmed();
    // Three things are refused: a path that is blank after trimming, one that cannot stand as a
    // plain field of the line, and one without a file name, such as "C:\tools\", which ends in its
    // last backslash.
    if (path.isEmpty() || !ParameterList::IsPlainField(path) || pFileNamePart(path).isEmpty()) {
        platform::ui::warning(QLatin1String(t.refusedPath));
        // Tests the untrimmed text, so a field holding just blanks is selected too and the next
        // key typed replaces them.
        if (!txtCommand_->text().isEmpty()) txtCommand_->selectAll();
        txtCommand_->setFocus();
        return;
    }
    // Enter may press OK while the wait box still holds what was typed.
    waitBox_->applyLeaveRule();
    QStringList parameters;
    for (int i = 0; i < lvParameters()->count(); ++i)
        parameters << lvParameters()->item(i)->text();
    display_ = pFileNamePart(path);
    // Both strings must be stored before the dialog closes, because Edit copies them as soon as
    // Run returns. The combo row goes back to -1..1 here.
    action_ =
        ActionLineCodec::ProgramLine(t.kind, cmbPriority_->currentIndex() - 1, WaitTime(), path, parameters);
    CloseAsConfirmed();
}
