#pragma once

#include "EditorTrail.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/PropertyPage.h"

// A property page that holds one designer editor filling the whole page and passes the page's
// selection and apply on to it; an edit in the editor marks the page changed. A failure of the
// call itself shows the box titled with the page's name (the editors handle their own).
template <class Editor> class EditorPage : public platform::ui::PropertyPage {
public:
    EditorPage(const QString& caption, const QString& name, QWidget* parent)
        : PropertyPage(caption, parent), trail_(name, name), editor_(new Editor(this)) {
        setObjectName(name);
        // 6930 by 4560 twips (wide enough for the formats editor); the editor 45 and 15 twips
        // larger.
        resize(462, 304);
        editor_->setGeometry(0, 0, 465, 305);
        QObject::connect(editor_, &Editor::Modified, this, [this] { setChanged(true); });
    }

    Editor* editor() const { return editor_; }

protected:
    void selectionChanged() override {
        if (trail_.step(QStringLiteral("PropertyPage_SelectionChanged"),
                        [this] { editor_->SelectionChanged(selectedControls()); }))
            platform::msgloop::DoEvents();
    }
    void applyChanges() override {
        trail_.step(QStringLiteral("PropertyPage_ApplyChanges"), [this] { editor_->ApplyChanges(); });
    }

private:
    EditorTrail trail_;
    Editor* editor_;
};
