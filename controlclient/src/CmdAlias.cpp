/*
 * Turns key-form names into alias file paths and passes them, with the text and response members,
 * to shared read and write helpers.
 */
#include "CmdAlias.h"

#include "ObjectModel.h"

namespace cvcomm121 {

using modCVComm::FromKeyForm;

QString CmdAlias::FolderPath(const QString& domain) {
    const QString name = FromKeyForm(domain);
    // Checked after conversion, because the converted name is what enters the path.
    if (!objectmodel::IsSafePathPart(name)) return QString();
    return QStringLiteral("\\cmdaliases\\") + name;
}

QString CmdAlias::FilePath(const QString& domain, const QString& alias) {
    const QString folder = FolderPath(domain);
    const QString name = FromKeyForm(alias);
    // Without the folder test, a refused domain would still yield a path such as \sales.tab.
    if (folder.isEmpty() || !objectmodel::IsSafePathPart(name)) return QString();
    return folder + u'\\' + name + QStringLiteral(".tab");
}

void CmdAlias::GetMailProc() {
    ResetResponse();
    objectmodel::ReadMailProcFile(*commands(), FilePath(domain_, userName_), mailProc_, response_);
}

void CmdAlias::SaveMailProc() {
    ResetResponse();
    objectmodel::WriteMailProcFile(*commands(), FilePath(domain_, userName_), mailProc_, response_);
}

} // namespace cvcomm121
