#include "TopMost.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform::ui {

namespace {

// A window that asked for the band, whether it still asks, and when it last appeared.
struct Asked {
    QPointer<QWidget> window;
    bool wanted = false;
    quint64 shownAt = 0;
};

// A box or modal run under way, and when it opened.
struct OpenBox {
    const AboveTopMost* box;
    const QWidget* modalForm;
    quint64 openedAt;
};

// Notes when an asked window appears: it then stands above the boxes open at that time.
class ShowWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

struct Band {
    QList<Asked> asked;
    QList<OpenBox> boxes;
    quint64 clock = 0;
    ShowWatch watch;
};

Band& band() {
    static Band b;
    return b;
}

Asked* find(const QWidget* window) {
    band().asked.removeIf([](const Asked& a) { return a.window.isNull(); });
    for (Asked& a : band().asked)
        if (a.window == window) return &a;
    return nullptr;
}

bool standsOnTop(const Asked& a) {
    if (!a.wanted) return false;
    for (const OpenBox& open : band().boxes)
        if (open.modalForm != a.window && open.openedAt > a.shownAt) return false;
    return true;
}

void place(QWidget* window, bool onTop) {
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == window->windowFlags()) return;
    // setWindowFlags would re-create and hide a shown window; telling the widget and its native
    // window separately changes the order in place.
    window->overrideWindowFlags(flags);
    if (QWindow* native = window->windowHandle()) native->setFlags(flags);
}

void placeAll() {
    find(nullptr); // drops the windows that went
    const QList<Asked> asked = band().asked;
    for (const Asked& a : asked)
        if (a.window) place(a.window, standsOnTop(a));
}

bool ShowWatch::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Show) {
        if (Asked* a = find(qobject_cast<QWidget*>(watched))) {
            a->shownAt = ++band().clock;
            place(a->window, standsOnTop(*a));
        }
    }
    return false;
}

} // namespace

void setTopMost(QWidget* window, bool onTop) {
    // Only top-level windows have a place in that band.
    if (!window || !window->isWindow()) return;
    Asked* a = find(window);
    if (!a) {
        if (!onTop) {
            place(window, false);
            return;
        }
        // Asking for the first time counts as appearing now: above the boxes open already.
        band().asked.append({window, true, ++band().clock});
        window->installEventFilter(&band().watch);
        a = &band().asked.back();
    }
    a->wanted = onTop;
    place(window, standsOnTop(*a));
}

bool isTopMost(const QWidget* window) {
    const Asked* a = window ? find(window) : nullptr;
    return a && standsOnTop(*a);
}

AboveTopMost::AboveTopMost(const QWidget* modalForm) {
    band().boxes.append({this, modalForm, ++band().clock});
    placeAll();
}

AboveTopMost::~AboveTopMost() {
    band().boxes.removeIf([this](const OpenBox& open) { return open.box == this; });
    placeAll();
}

} // namespace platform::ui
