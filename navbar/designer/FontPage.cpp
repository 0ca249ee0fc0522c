/*
 * Edits a bar's font and its system font flag on copies held by the page. selectionChanged loads
 * them, the font dialog and the check box change them, and applyChanges writes both back.
 */
#include "FontPage.h"

#include "ctxOutlookBar.h"
#include "modOB_Globals.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

FontPage::FontPage(QWidget* parent)
    : PropertyPage(QStringLiteral("Font"), parent), txtFont_(new QLineEdit(this)),
      cmdFont_(new QPushButton(QStringLiteral("&Font..."), this)),
      chkUseSystemFont_(new QCheckBox(QStringLiteral("&UseSystemFont"), this)),
      font_(std::make_shared<platform::ui::OleFont>()) {
    setObjectName(QStringLiteral("FontPage"));
    resize(438, 304);
    auto* caption = new QLabel(QStringLiteral("Font:"), this);
    caption->setGeometry(8, 8, 60, 21);
    txtFont_->setObjectName(QStringLiteral("txtFont"));
    txtFont_->setReadOnly(true);
    txtFont_->setGeometry(70, 8, 260, 21);
    cmdFont_->setObjectName(QStringLiteral("cmdFont"));
    cmdFont_->setGeometry(336, 8, 90, 23);
    chkUseSystemFont_->setObjectName(QStringLiteral("chkUseSystemFont"));
    chkUseSystemFont_->setGeometry(70, 40, 200, 21);
    connect(cmdFont_, &QPushButton::clicked, this, &FontPage::cmdFont_Click);
    connect(chkUseSystemFont_, &QCheckBox::toggled, this, [this] {
        if (!filling_) setChanged(true);
    });
}

void FontPage::selectionChanged() {
    const QList<QWidget*> selected = selectedControls();
    bar_ = selected.isEmpty() ? nullptr : qobject_cast<ctxOutlookBar*>(selected.front());
    if (!bar_) return;
    // setChecked emits toggled when the state changes; the flag keeps that from marking the page
    // as changed by mere loading.
    filling_ = true;
    // A clone is taken because cmdFont_Click alters font_ in place, which would otherwise reach
    // the bar before the page is applied.
    font_ = modOB_Globals::CloneFont(*bar_->Font());
    chkUseSystemFont_->setChecked(bar_->UseSystemFont());
    filling_ = false;
    showFont();
}

void FontPage::applyChanges() {
    if (!bar_) return;
    bar_->setFont(font_);
    bar_->setUseSystemFont(chkUseSystemFont_->isChecked());
}

void FontPage::showFont() {
    QString text =
        font_->Name() + QStringLiteral(", ") + QLocale().toString(font_->Size()) + QStringLiteral("pt");
    if (font_->Bold()) text += QStringLiteral(", Bold");
    if (font_->Italic()) text += QStringLiteral(", Italic");
    if (font_->Underline()) text += QStringLiteral(", Underlined");
    if (font_->Strikethrough()) text += QStringLiteral(", Strikethrough");
    txtFont_->setText(text);
}

void FontPage::cmdFont_Click() {
    const auto chosen = platform::ui::fontDialog(font_->choice());
    // Without a choice from the dialog, the font, the text and the changed state all stay as they
    // were.
    if (!chosen) return;
    font_->setChoice(*chosen);
    showFont();
    setChanged(true);
}
