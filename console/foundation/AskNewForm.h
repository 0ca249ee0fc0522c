#pragma once

#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// A window of another subsystem, created by name through the form factory and asked through
// its interface; unloaded afterwards unless it went away on its own. False when no window of
// that name can be created or it does not implement the interface.
template <class Interface, class Ask> bool AskNewForm(const QString& name, Ask ask) {
    QPointer<QWidget> form = platform::ui::createForm(name);
    if (!form) return false;
    bool answer = false;
    if (auto* asked = dynamic_cast<Interface*>(form.data())) answer = ask(*asked);
    if (form) platform::ui::unload(form);
    return answer;
}
