#include "WidgetPrompter.h"

#include "Dialogs.h"
#include "FileFilter.h"
#include "LongWords.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QWindow>

namespace platform::ui {

namespace {

struct ButtonSet {
    QList<QMessageBox::StandardButton> buttons;
    QList<Answer> answers;
};

ButtonSet buttonSet(Buttons b) {
    using SB = QMessageBox::StandardButton;
    switch (b) {
    case Buttons::OK:
        return {{SB::Ok}, {Answer::OK}};
    case Buttons::OKCancel:
        return {{SB::Ok, SB::Cancel}, {Answer::OK, Answer::Cancel}};
    case Buttons::AbortRetryIgnore:
        return {{SB::Abort, SB::Retry, SB::Ignore}, {Answer::Abort, Answer::Retry, Answer::Ignore}};
    case Buttons::YesNoCancel:
        return {{SB::Yes, SB::No, SB::Cancel}, {Answer::Yes, Answer::No, Answer::Cancel}};
    case Buttons::YesNo:
        return {{SB::Yes, SB::No}, {Answer::Yes, Answer::No}};
    case Buttons::RetryCancel:
        return {{SB::Retry, SB::Cancel}, {Answer::Retry, Answer::Cancel}};
    }
    return {{SB::Ok}, {Answer::OK}};
}

QMessageBox::Icon qtIcon(Icon i) {
    switch (i) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The console writes its line breaks as CR LF; a label shows only the LF.
QString displayText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A message box that keeps to its screen. The toolkit's box grows with its text; a text taller
// than the screen (a long list of names) would put the buttons beneath its bottom edge. Such a
// text is shown in a scrolling area instead, the box as tall as the screen allows: the icon,
// the buttons and the start of the text stay in view, the rest is a scroll away. A box whose
// text fits is the toolkit's own, untouched.
class ScreenFitBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e); // sizes the box to its text and centres it
        if (!scrolling_ && fitToScreen() && !e->spontaneous() && !testAttribute(Qt::WA_Moved)) {
            adjustPosition(parentWidget()); // centred again at its new size
            setAttribute(Qt::WA_Moved, false);
        }
    }

    bool event(QEvent* e) override {
        // The toolkit's box sizes itself to its whole text on every layout request; once the text
        // scrolls the box keeps the size given here.
        if (scrolling_ && e->type() == QEvent::LayoutRequest) return QDialog::event(e);
        return QMessageBox::event(e);
    }

private:
    // The room the window system's frame takes around the box. Before the box is first on the
    // screen its frame is not known; the room the toolkit's dialogs allow for it then is taken.
    QMargins frame() const {
        const QMargins known = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        if (!known.isNull()) return known;
        constexpr int kTitle = 40, kSide = 5;
        return {kSide, kTitle - kSide, kSide, kSide};
    }

    // Moves a text too tall for the screen into a scrolling area; true when it did.
    bool fitToScreen() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* grid = qobject_cast<QGridLayout*>(layout());
        const QScreen* shownOn = screen();
        if (!label || !grid || !shownOn) return false;
        const QMargins margins = frame();
        const QRect room = shownOn->availableGeometry().marginsRemoved(margins);
        if (height() <= room.height()) return false;
        grid->activate();
        // Lines a box of ordinary width would break (a list of long addresses) stand whole in a
        // box whose text scrolls anyway, up to three quarters of the screen's width.
        const int besideText = width() - label->width();
        const bool wrapped = label->wordWrap();
        label->setWordWrap(false);
        const int lines = label->sizeHint().width();
        label->setWordWrap(wrapped);
        const int textWidth =
            wrapped ? std::max(label->width(), std::min(lines, room.width() * 3 / 4 - besideText))
                    : label->width();
        auto* area = new QScrollArea(this);
        area->setObjectName(QStringLiteral("msgBoxTextArea"));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        delete grid->replaceWidget(label, area);
        area->setWidget(label);
        // The text stands on the box's own background, as it did outside the area.
        area->viewport()->setAutoFillBackground(false);
        label->setAutoFillBackground(false);
        // A letter's width between the lines' ends and the scroll bar.
        const int gap = label->fontMetrics().averageCharWidth();
        label->setContentsMargins(0, 0, gap, 0);
        const int bar = area->verticalScrollBar()->sizeHint().width();
        setFixedSize(std::min(besideText + textWidth + gap + bar, room.width()), room.height());
        scrolling_ = true;
        area->show(); // the box's other widgets are on show already
        grid->activate();
        return true;
    }

    bool scrolling_ = false;
};

} // namespace

Answer WidgetPrompter::message(const MessageRequest& r) {
    ScreenFitBox box(qtIcon(r.icon), r.title, QString(), QMessageBox::NoButton, r.parent);
    // A name wider than half the screen breaks where its line ends, so no box outgrows it.
    box.setText(breakableWords(displayText(r.text), QFontMetrics(box.font()), widestWholeName(r.parent)));
    // What a box says can be selected and copied: an address, a path, an error to pass on. The
    // copy is the text as the console gave it, without the places the box may break a name at.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &box, [] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString copied = clipboard->text();
        if (withoutBreaks(copied) != copied) clipboard->setText(withoutBreaks(copied));
    });
    const ButtonSet set = buttonSet(r.buttons);
    QList<QPushButton*> pushed;
    for (auto sb : set.buttons)
        pushed << box.addButton(sb);
    const int def = std::clamp(r.defaultButton, 1, int(pushed.size())) - 1;
    box.setDefaultButton(pushed[def]);
    boxShown(&box);
    box.exec();
    const int chosen = pushed.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    if (chosen >= 0) return set.answers[chosen];
    // Closed without a button: the box's cancelling answer, as Escape gives it.
    if (set.answers.contains(Answer::Cancel)) return Answer::Cancel;
    return set.answers.size() == 1 ? set.answers.front() : set.answers.back();
}

std::optional<QString> WidgetPrompter::input(const InputRequest& r) {
    bool ok = false;
    QString text = QInputDialog::getText(r.parent, r.title, displayText(r.prompt), QLineEdit::Normal,
                                         r.defaultText, &ok);
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> WidgetPrompter::file(const FileRequest& r) {
    // The overwrite question is asked by saveFileDialog, through the Prompter, like every box.
    const QFileDialog::Options options =
        QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails;
    const QString filter = toQtFileFilter(r.filter);
    QString selected;
    QString chosen =
        r.kind == FileDialogKind::Save
            ? QFileDialog::getSaveFileName(r.parent, r.title, r.fileName, filter, &selected, options)
            : QFileDialog::getOpenFileName(r.parent, r.title, r.fileName, filter, &selected, options);
    if (chosen.isEmpty()) return std::nullopt;
    // A name typed without an extension gets the one of the file type chosen, as the system's
    // own save dialog gives it; the overwrite question then asks about that file.
    if (r.kind == FileDialogKind::Save) {
        // The dialog names the type chosen as it shows it: its description alone, or with its
        // patterns.
        const QList<FileFilter> types = parseFileFilter(r.filter);
        const QStringList shown = filter.split(QStringLiteral(";;"));
        int type = -1;
        for (int i = 0; i < types.size() && type < 0; ++i)
            if (types[i].description == selected || shown.value(i) == selected) type = i;
        chosen = withFilterExtension(chosen, r.filter, type);
    }
    return chosen;
}

std::optional<FontChoice> WidgetPrompter::font(const FontRequest& r) {
    QFont initial(r.initial.name);
    initial.setPointSizeF(r.initial.size > 0 ? r.initial.size : 8.25);
    initial.setBold(r.initial.bold);
    initial.setItalic(r.initial.italic);
    initial.setUnderline(r.initial.underline);
    initial.setStrikeOut(r.initial.strikethrough);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, r.parent);
    if (!ok) return std::nullopt;
    FontChoice c;
    c.name = f.family();
    c.size = f.pointSizeF();
    c.bold = f.bold();
    c.italic = f.italic();
    c.underline = f.underline();
    c.strikethrough = f.strikeOut();
    return c;
}

QString WidgetPrompter::popup(const PopupRequest& r) {
    if (!r.menu) return QString();
    QAction* chosen = r.menu->exec(r.screenPos);
    return chosen ? chosen->data().toString() : QString();
}

} // namespace platform::ui
