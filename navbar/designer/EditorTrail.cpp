/*
 * Passes an editor's failures to modOB_ErrorHandling with the stored module name and box title,
 * and reports any step outcome other than Aborted as true.
 */
#include "EditorTrail.h"

#include "modOB_ErrorHandling.h"

EditorTrail::EditorTrail(QString module, QString title)
    : module_(std::move(module)), title_(std::move(title)) {}

void EditorTrail::trace(const QString& procedure) const {
    modOB_ErrorHandling::Trace(procedure, module_);
}

bool EditorTrail::step(const QString& procedure, const std::function<void()>& step) const {
    return modOB_ErrorHandling::RunBoxedStep(procedure, module_, title_, step) !=
           modOB_ErrorHandling::StepOutcome::Aborted;
}
