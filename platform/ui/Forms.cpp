#include "Forms.h"

#include "Dialogs.h"
#include "MousePointer.h"
#include "Prompter.h"
#include "TopMost.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWindow>
#include <utility>

namespace platform::ui {

namespace {

struct Registry {
    QList<QPointer<QWidget>> loaded;
    QList<const QWidget*> modal;
    // Unloaded forms whose deletion waits for the outermost DeletionHold to end.
    QList<QPointer<QWidget>> unloaded;
    int holds = 0;

    void prune() {
        loaded.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

// Ends a modal loop once its form hides or goes away.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* form, QEventLoop* loop) : loop_(loop) {
        form->installEventFilter(this);
        connect(form, &QObject::destroyed, loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

// Makes `root` (a window, or nullptr for none) the window that `form` stays above. The owner
// is a window on the desktop's side only: the form is not made its child, so unloading the
// owner neither deletes nor hides the form.
void setOwnerWindow(QWidget* form, QWidget* root) {
    form->winId();
    if (root) root->winId();
    form->windowHandle()->setTransientParent(root ? root->windowHandle() : nullptr);
}

} // namespace

void registerForm(QWidget* form) {
    if (!form || isFormLoaded(form)) return;
    registry().loaded.append(form);
    // A form destroyed without unload() (with its parent, say) leaves the list by itself.
    QObject::connect(form, &QObject::destroyed, [] { registry().prune(); });
}

QList<QWidget*> forms() {
    registry().prune();
    QList<QWidget*> out;
    for (const auto& p : registry().loaded)
        out << p.data();
    return out;
}

bool isFormLoaded(const QWidget* form) {
    if (!form) return false;
    for (const auto& p : registry().loaded)
        if (p.data() == form) return true;
    return false;
}

void unload(QWidget* form) {
    if (!isFormLoaded(form)) return;
    registry().loaded.removeIf([form](const QPointer<QWidget>& p) { return p.data() == form; });
    form->hide();
    form->setEnabled(false);
    // A question of the form is pointless now; the code that asked it finds the form unloaded.
    dismissBoxes([form](const QWidget* owner) { return owner && owner->window() == form; });
    if (registry().holds > 0)
        registry().unloaded.append(form);
    else
        form->deleteLater();
}

DeletionHold::DeletionHold() {
    ++registry().holds;
}

DeletionHold::~DeletionHold() {
    if (--registry().holds > 0) return;
    const QList<QPointer<QWidget>> unloaded = std::exchange(registry().unloaded, {});
    for (const QPointer<QWidget>& form : unloaded)
        if (form) form->deleteLater();
}

int deletionHoldDepth() {
    return registry().holds;
}

void hideAllForms() {
    for (QWidget* w : forms())
        w->setVisible(false);
    setMousePointer(MousePointer::Default);
    QCoreApplication::processEvents();
}

void unloadAllForms() {
    for (QList<QWidget*> pass = forms(); !pass.isEmpty(); pass = forms()) {
        for (auto it = pass.rbegin(); it != pass.rend(); ++it)
            unload(*it);
    }
    setMousePointer(MousePointer::Default);
    QCoreApplication::processEvents();
}

void showModal(QWidget* form) {
    if (!form) return;
    QPointer<QWidget> guard(form);
    if (form->isVisible()) form->hide(); // modality only takes on a hidden window
    form->setWindowModality(Qt::ApplicationModal);
    // A form made as a window of another stays above it, also when that one had no window of
    // its own on the desktop yet when the form was made.
    if (form->isWindow() && form->parentWidget()) setOwnerWindow(form, form->parentWidget()->window());
    form->show();
    registry().modal.append(form);
    // The form and whatever is beneath it stay until the run is over, whatever is unloaded in it;
    // the windows kept above all others step back beneath it meanwhile.
    const DeletionHold hold;
    const AboveTopMost above(form);
    if (guard && guard->isVisible()) prompter().modalShown(form);
    if (guard && guard->isVisible()) {
        QEventLoop loop;
        HideWatcher watcher(form, &loop);
        loop.exec(QEventLoop::DialogExec);
    }
    registry().modal.removeOne(form);
    if (guard && !guard->isVisible()) guard->setWindowModality(Qt::NonModal);
}

bool isShownModal(const QWidget* form) {
    return form && registry().modal.contains(form);
}

QWidget* ownerOf(const QWidget* form) {
    const QWindow* handle = form ? form->window()->windowHandle() : nullptr;
    const QWindow* owner = handle ? handle->transientParent() : nullptr;
    if (!owner) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == owner) return w;
    return nullptr;
}

void showModeless(QWidget* form, QWidget* owner) {
    if (!form) return;
    form = form->window();
    if (!form->isVisible()) {
        // Owned windows hand what they open to their own owner. An owner that the form owns
        // itself, however far down, would make a loop: the form then stands alone.
        QWidget* root = owner ? owner->window() : nullptr;
        QList<QWidget*> seen;
        while (root && !seen.contains(root)) {
            seen << root;
            if (QWidget* up = ownerOf(root)) root = up;
        }
        if (seen.contains(form)) root = nullptr;
        setOwnerWindow(form, root);
    }
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace platform::ui
