#pragma once

#include <QString>

#include <climits>
#include <functional>
#include <map>

class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace platform::ui {
class Form;
} // namespace platform::ui

// The pages of a wizard and its Back, Next and Cancel buttons. The page shown is a number,
// which each wizard names by its own enum; the kit shows one page at a time, gives Next its
// "&Next >" or "&Finish" caption, offers Back on every page after the first, gives each page its
// focus and default button, and locks the buttons while the wizard works. Where a wizard's page
// number is also kept as the text of a hidden label (lblCurrentFrame, which callers read), the
// kit writes the label on every page change; it never reads it back.
class WizardKit {
public:
    // The page stack below `form`'s banner, in `layout`; pages are added afterwards.
    WizardKit(platform::ui::Form* form, QBoxLayout* layout);
    // A page stack the wizard built itself.
    WizardKit(platform::ui::Form* form, QStackedWidget* pages);

    // The hidden label lblCurrentFrame that keeps the page number as text ("0" at first).
    QLabel* AddPageLabel();
    // Back, Next and Cancel along the bottom right of `layout` (DialogKit::AddWizardButtons).
    void AddButtons(QBoxLayout* layout, QPushButton*& cmdBack, QPushButton*& cmdNext,
                    QPushButton*& cmdCancel);

    // `count` empty pages named pbFrame(0) onwards.
    void AddPages(int count);
    // Page `page` (pbFrame(page)) with a bold title (lblTitle(page)) and a description
    // (lblDescription(page)), each left out when empty, above a small gap; its layout a column.
    QWidget* AddTitledPage(int page, const QString& title, const QString& description);

    // Next reads "&Finish" on pages `first` to `last` when they are reached going forward, and
    // "&Next >" on the others and after every step back.
    void setFinishPages(int first, int last = INT_MAX);
    // Back is offered on pages 1 to `last` only (pages after it are past the point of return).
    void setLastBackPage(int last) { lastBackPage_ = last; }
    // The page that takes the focus on arriving at `page`; with `caretToEnd` a text box's caret
    // goes behind its text first. Pages without a stop leave the focus to the arrival routine.
    void setFocus(int page, QWidget* focus, bool caretToEnd = false);
    // The default button of `page`; once any page has one, every other page's is Next.
    void setDefaultButton(int page, QPushButton* button);
    // Called with the page number after each page change, for focus that depends on the page's
    // contents.
    void setArrival(std::function<void(int)> arrival) { arrival_ = std::move(arrival); }
    // Back goes from `from` to `to` instead of to the page before; `to` may depend on the
    // choices made on the way.
    void setBackRoute(int from, int to);
    void setBackRoute(int from, std::function<int()> to) { backRoutes_[from] = std::move(to); }

    int Current() const { return current_; }
    template <typename Page> Page CurrentAs() const { return Page(current_); }
    QWidget* Page(int page) const;
    QStackedWidget* pages() const { return pages_; }
    QPushButton* back() const { return back_; }
    QPushButton* next() const { return next_; }
    QPushButton* cancel() const { return cancel_; }

    // Shows `page` at the start (or when the wizard jumps) without arrival: the caption as going
    // forward, Back as the page allows.
    void Start(int page);
    // Going forward to `page`: the Next caption, Back offered, the page's focus and default button.
    void Advance(int page);
    template <typename E> void Advance(E page) { Advance(int(page)); }
    // Going back to `page`: Next reads "&Next >", Back offered unless on the first page.
    void Retreat(int page);
    // The page Back leads to from the page shown.
    int BackTarget() const;
    // Shows `page` and writes the label only: what the wizard does around it is its own.
    void ShowOnly(int page);

    // Disables Back, Next and Cancel, then `extra`; Unlock enables Next, Cancel and `extra`, and
    // Back where the page allows it.
    void Lock(std::initializer_list<QPushButton*> extra = {});
    void Unlock(std::initializer_list<QPushButton*> extra = {});

private:
    struct Stop {
        QWidget* focus = nullptr;
        bool caretToEnd = false;
    };
    bool BackAllowed(int page) const { return page > 0 && page <= lastBackPage_; }
    void Arrive(int page);

    platform::ui::Form* form_;
    QStackedWidget* pages_;
    QLabel* label_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int current_ = 0;
    int finishFirst_ = INT_MAX;
    int finishLast_ = INT_MAX;
    int lastBackPage_ = INT_MAX;
    std::map<int, Stop> stops_;
    std::map<int, QPushButton*> defaults_;
    std::map<int, std::function<int()>> backRoutes_;
    std::function<void(int)> arrival_;
};
