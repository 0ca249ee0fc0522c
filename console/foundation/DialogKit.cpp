/*
 * Supplies the parts from which dialogs and wizards are put together: banner, header, page stack,
 * captioned boxes, progress rows and button rows. The functions create widgets as children of the
 * given form or page, name them for lookup, and either return them or hand them back through
 * reference parameters. Those that take a layout append to its end, so the order of calls is the
 * order from top to bottom. Nothing here connects a signal; the caller does that with the pointers
 * it receives.
 */
#include "DialogKit.h"

#include "modGeneral.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/ui/Form.h"
#include "platform/ui/LongWords.h"
#include "platform/ui/PictureBox.h"

#include <QBoxLayout>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

namespace DialogKit {

// Both labels are kept as members, so the text can still be reached after construction; the icon
// is fixed once the strip is built. With an empty `iconKey` no picture is made and the text column
// takes the full width.
BannerStrip::BannerStrip(const QString& title, const QString& text, QWidget* parent, const QString& iconKey)
    : QFrame(parent) {
    setObjectName(QStringLiteral("picBanner"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    auto* layout = new QVBoxLayout;
    row->addLayout(layout, 1);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    // Comes after the bold font is set, because setTitle measures the words with the label's
    // current font.
    setTitle(title);
    description_ = new QLabel(text, this);
    description_->setObjectName(QStringLiteral("lblDescription"));
    description_->setWordWrap(true);
    layout->addWidget(title_);
    layout->addWidget(description_);
    if (!iconKey.isEmpty()) {
        auto* icon = new platform::ui::PictureBox(this);
        icon->setObjectName(QStringLiteral("pbIcon"));
        icon->setFixedSize(48, 48);
        icon->setBackColor(Qt::white);
        modGeneral::DrawIcon(iconKey, 48, *icon);
        row->addWidget(icon, 0, Qt::AlignTop);
    }
}

// Wrapping goes on only when breakableWords had to alter the title; one that comes back unchanged
// stays on a single line. The flag is set on each call, so a short title after a long one turns
// wrapping off again.
void BannerStrip::setTitle(const QString& title) {
    const QString shown =
        platform::ui::breakableWords(title, title_->fontMetrics(), platform::ui::widestWholeName(this));
    title_->setWordWrap(shown != title);
    title_->setText(shown);
}

BannerStrip* Banner(const QString& title, const QString& text, QWidget* parent, const QString& iconKey) {
    return new BannerStrip(title, text, parent, iconKey);
}

// The icon stays at the top while a long caption wraps downwards beside it. The caption's object
// name comes from the caller, the icon's is fixed.
void AddHeader(QWidget* form, QBoxLayout* layout, const QString& iconKey, const QString& text,
               platform::ui::PictureBox*& pbIcon, QLabel*& lblCaption, const QString& captionName) {
    pbIcon = new platform::ui::PictureBox(form);
    pbIcon->setObjectName(QStringLiteral("pbIcon"));
    pbIcon->setFixedSize(48, 48);
    modGeneral::DrawIcon(iconKey, 48, *pbIcon);

    lblCaption = new QLabel(text, form);
    lblCaption->setObjectName(captionName);
    lblCaption->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(pbIcon, 0, Qt::AlignTop);
    row->addWidget(lblCaption, 1);
    layout->addLayout(row);
}

// The stack sits in a column of its own for the margins. Both stretches of 1 let the pages take
// the spare height, which keeps a button row added afterwards at the bottom.
QStackedWidget* AddPages(QWidget* form, QBoxLayout* layout) {
    auto* pages = new QStackedWidget(form);
    pages->setObjectName(QStringLiteral("pages"));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 8);
    body->addWidget(pages, 1);
    layout->addLayout(body, 1);
    return pages;
}

QLabel* PageText(QWidget* page, const QString& name, const QString& text, bool heading) {
    auto* l = new QLabel(text, page);
    l->setObjectName(name);
    l->setWordWrap(true);
    if (heading) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
    }
    return l;
}

QFrame* Line(const QString& name, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton* Button(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    // With a buddy, an "&" in the caption becomes a shortcut that moves the focus to that widget.
    if (buddy) label->setBuddy(buddy);
    return label;
}

QLineEdit* LineEdit(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The page must already have a QVBoxLayout as its layout: the cast below is unchecked. The closing
// stretch holds the rows at the top, so whatever is added to the page later lands below that gap.
void AddBoxWithButton(QWidget* page, const char* labelName, const QString& caption, const char* boxName,
                      const QString& buttonCaption, const char* buttonName, QLineEdit*& box,
                      QPushButton*& button) {
    // The box is made first because the label needs it as its buddy, and so that Tab goes from the
    // box to the button.
    box = LineEdit(page, boxName);
    button = Button(buttonCaption, QLatin1String(buttonName), page);
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    column->addWidget(Label(page, labelName, caption, box));
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(button);
    column->addLayout(row);
    column->addStretch(1);
}

// Has the same need for a QVBoxLayout on the page as AddBoxWithButton. The bar's range and value
// are left to the caller.
void AddProgressRows(QWidget* page, const char* barName, const QString& placeholder,
                     platform::comctl::ProgressBar*& bar, QLabel*& status) {
    bar = new platform::comctl::ProgressBar(page);
    bar->setObjectName(QLatin1String(barName));
    status = new QLabel(placeholder, page);
    status->setObjectName(QStringLiteral("lblImport"));
    // Text containing "<" or "&" is shown literally instead of being taken for markup.
    status->setTextFormat(Qt::PlainText);
    status->setWordWrap(true);
    // An explicit minimum overrides the label's own hint, so a long word in the status cannot keep
    // the page from getting narrower.
    status->setMinimumWidth(1);
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    column->addWidget(bar);
    column->addWidget(status);
    column->addStretch(1);
}

// Fits the text to the label before showing it. With a widest whole name of 300 pixels and a
// visible label 200 wide, words are fitted to 200; while the label is hidden, to 300. The breaks
// belong to the width at the time of the call: a later resize does not move them until the next
// status is shown.
void ShowStatus(QLabel* status, const QString& text) {
    // A label not laid out yet has no line to keep to but the widest a name stands whole.
    int line = platform::ui::widestWholeName(status);
    if (status->isVisible()) line = std::min(line, status->contentsRect().width());
    // Margins can make the contents width negative in a very narrow label; it is then passed as 0.
    status->setText(platform::ui::breakableWords(text, status->fontMetrics(), std::max(line, 0)));
}

// The leading stretch pushes the buttons to the right, where they stand in the order of the list.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    layout->addLayout(row);
}

// Takes buttons that already exist, so AddOkCancel and AddUpdateCancel share the row and the Enter
// and Escape handling while choosing their own captions and names.
void AddConfirmCancel(platform::ui::Form* form, QBoxLayout* layout, QPushButton* confirm,
                      QPushButton* cancel) {
    AddButtonRow(layout, {confirm, cancel});
    form->setDefaultButton(confirm);
    form->setCancelButton(cancel);
}

void AddOkCancel(platform::ui::Form* form, QBoxLayout* layout, const QString& okCaption,
                 const QString& cancelCaption, QPushButton*& cmdOk, QPushButton*& cmdCancel) {
    cmdOk = Button(okCaption, QStringLiteral("cmdOk"), form);
    cmdCancel = Button(cancelCaption, QStringLiteral("cmdCancel"), form);
    AddConfirmCancel(form, layout, cmdOk, cmdCancel);
}

void AddUpdateCancel(platform::ui::Form* form, QBoxLayout* layout, QPushButton*& cmdUpdate,
                     QPushButton*& cmdCancel) {
    cmdUpdate = Button(QStringLiteral("&Add"), QStringLiteral("cmdUpdate"), form);
    cmdCancel = Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), form);
    // Pushes the row to the bottom of the dialog; AddOkCancel adds no such stretch and leaves the
    // vertical spacing to its caller.
    layout->addStretch();
    AddConfirmCancel(form, layout, cmdUpdate, cmdCancel);
}

// Builds its own row instead of using AddButtonRow, because it needs margins and a wider gap
// before Cancel.
void AddWizardButtons(platform::ui::Form* form, QBoxLayout* layout, QPushButton*& cmdBack,
                      QPushButton*& cmdNext, QPushButton*& cmdCancel) {
    cmdBack = Button(QStringLiteral("< &Back"), QStringLiteral("cmdBack"), form);
    cmdBack->setEnabled(false);
    cmdNext = Button(QStringLiteral("&Next >"), QStringLiteral("cmdNext"), form);
    cmdCancel = Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), form);
    form->setDefaultButton(cmdNext);
    form->setCancelButton(cmdCancel);
    auto* row = new QHBoxLayout;
    // The 16 pixels left and right match the margins in AddPages, so the buttons line up with the
    // edge of the pages.
    row->setContentsMargins(16, 4, 16, 12);
    row->addStretch(1);
    row->addWidget(cmdBack);
    row->addWidget(cmdNext);
    row->addSpacing(8);
    row->addWidget(cmdCancel);
    layout->addLayout(row);
}

} // namespace DialogKit
