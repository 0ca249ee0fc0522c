/*
 * Moves a wizard between numbered pages: the number in current_ selects the page in the stack, and
 * the Next caption, Back's state, the focus and the default button are set to suit. Start and
 * Retreat show the page through ShowOnly; Advance and Retreat finish in Arrive, which applies the
 * stops and default buttons registered beforehand. AddButtons must run before Start, Advance,
 * Retreat, Lock or Unlock, which use the buttons without a null check.
 */
#include "WizardKit.h"

#include "DialogKit.h"
#include "platform/ui/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

WizardKit::WizardKit(platform::ui::Form* form, QBoxLayout* layout)
    : WizardKit(form, DialogKit::AddPages(form, layout)) {}

WizardKit::WizardKit(platform::ui::Form* form, QStackedWidget* pages) : form_(form), pages_(pages) {}

QLabel* WizardKit::AddPageLabel() {
    label_ = new QLabel(QString::number(current_), form_);
    label_->setObjectName(QStringLiteral("lblCurrentFrame"));
    label_->hide();
    return label_;
}

void WizardKit::AddButtons(QBoxLayout* layout, QPushButton*& cmdBack, QPushButton*& cmdNext,
                           QPushButton*& cmdCancel) {
    DialogKit::AddWizardButtons(form_, layout, cmdBack, cmdNext, cmdCancel);
    back_ = cmdBack;
    next_ = cmdNext;
    cancel_ = cmdCancel;
}

void WizardKit::AddPages(int count) {
    for (int i = 0; i < count; ++i) {
        auto* page = new QWidget(pages_);
        // Names count from 0 on each call while the stack appends, so name and index agree only
        // when the stack was empty.
        page->setObjectName(QStringLiteral("pbFrame(%1)").arg(i));
        pages_->addWidget(page);
    }
}

QWidget* WizardKit::AddTitledPage(int page, const QString& title, const QString& description) {
    auto* frame = new QWidget(pages_);
    frame->setObjectName(QStringLiteral("pbFrame(%1)").arg(page));
    // The stack appends, so `page` only names the widgets; Page(page) finds this one only if pages
    // are added in number order from 0.
    pages_->addWidget(frame);
    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 0);
    if (!title.isEmpty())
        l->addWidget(DialogKit::PageText(frame, QStringLiteral("lblTitle(%1)").arg(page), title, true));
    if (!description.isEmpty())
        l->addWidget(DialogKit::PageText(frame, QStringLiteral("lblDescription(%1)").arg(page), description));
    l->addSpacing(8);
    return frame;
}

void WizardKit::setFinishPages(int first, int last) {
    finishFirst_ = first;
    finishLast_ = last;
}

void WizardKit::setFocus(int page, QWidget* focus, bool caretToEnd) {
    stops_[page] = Stop{focus, caretToEnd};
}

void WizardKit::setDefaultButton(int page, QPushButton* button) {
    defaults_[page] = button;
}

QWidget* WizardKit::Page(int page) const {
    return pages_->widget(page);
}

void WizardKit::ShowOnly(int page) {
    current_ = page;
    pages_->setCurrentIndex(page);
    if (label_) label_->setText(QString::number(page));
}

void WizardKit::Start(int page) {
    // After setFinishPages(3), page 2 reads "&Next >" and pages 3 and up "&Finish".
    next_->setText(page >= finishFirst_ && page <= finishLast_ ? QStringLiteral("&Finish")
                                                               : QStringLiteral("&Next >"));
    ShowOnly(page);
    back_->setEnabled(BackAllowed(page));
}

void WizardKit::Advance(int page) {
    Start(page);
    Arrive(page);
}

void WizardKit::Retreat(int page) {
    next_->setText(QStringLiteral("&Next >"));
    ShowOnly(page);
    back_->setEnabled(BackAllowed(page));
    Arrive(page);
}

void WizardKit::setBackRoute(int from, int to) {
    backRoutes_[from] = [to] { return to; };
}

int WizardKit::BackTarget() const {
    const auto route = backRoutes_.find(current_);
    // Without a route, page 3 leads to 2 and page 0 gives -1, which is no page. A route's function
    // runs on each call, so it follows the choices as they stand.
    return route != backRoutes_.end() ? route->second() : current_ - 1;
}

void WizardKit::Arrive(int page) {
    // With no default registered, the form's default button is left alone; otherwise each arrival
    // sets it, so one page's button does not linger on the next.
    if (!defaults_.empty()) {
        const auto own = defaults_.find(page);
        form_->setDefaultButton(own != defaults_.end() ? own->second : next_);
    }
    const auto stop = stops_.find(page);
    if (stop != stops_.end()) {
        if (auto* box = qobject_cast<QLineEdit*>(stop->second.focus); box && stop->second.caretToEnd)
            box->setCursorPosition(int(box->text().size()));
        stop->second.focus->setFocus(Qt::OtherFocusReason);
    }
    // Runs last, so the routine can override the focus and default button set above.
    if (arrival_) arrival_(page);
}

void WizardKit::Lock(std::initializer_list<QPushButton*> extra) {
    for (QPushButton* b : {next_, cancel_, back_})
        b->setEnabled(false);
    for (QPushButton* b : extra)
        b->setEnabled(false);
}

void WizardKit::Unlock(std::initializer_list<QPushButton*> extra) {
    for (QPushButton* b : {next_, cancel_})
        b->setEnabled(true);
    for (QPushButton* b : extra)
        b->setEnabled(true);
    back_->setEnabled(BackAllowed(current_));
}
