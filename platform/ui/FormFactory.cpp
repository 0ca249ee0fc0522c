/*
 * Keeps a map from window names to creator functions and builds windows from it, giving each its
 * name as objectName so that loadedForm can find it again.
 */
#include "FormFactory.h"

#include "Forms.h"

#include <QHash>
#include <QWidget>

namespace platform::ui {

namespace {
// Built on first use, so a registration made during static initialisation already finds the map.
QHash<QString, FormCreator>& creators() {
    static QHash<QString, FormCreator> c;
    return c;
}
} // namespace

// Registering a name again replaces its earlier creator.
void registerFormCreator(const QString& name, FormCreator creator) {
    if (creator)
        creators().insert(name, std::move(creator));
    else
        creators().remove(name);
}

bool hasFormCreator(const QString& name) {
    return creators().contains(name);
}

QStringList formCreatorNames() {
    QStringList names = creators().keys();
    names.sort();
    return names;
}

QWidget* createForm(const QString& name) {
    const auto it = creators().constFind(name);
    if (it == creators().constEnd()) return nullptr;
    QWidget* form = (*it)();
    if (!form) return nullptr;
    form->setObjectName(name);
    registerForm(form); // a Form has joined already; anything else joins here
    return form;
}

// When several loaded windows share the name, the one loaded first wins.
QWidget* loadedForm(const QString& name) {
    for (QWidget* w : forms())
        if (w->objectName() == name) return w;
    return nullptr;
}

} // namespace platform::ui
