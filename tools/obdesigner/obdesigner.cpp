#include "console/foundation/ProgramIdentity.h"
#include "navbar/designer/OBDesignerWindow.h"
#include "tools/common/ToolStartup.h"

#include <QApplication>
#include <QFile>
#include <optional>

// obdesigner FILE: designs a navigation bar and saves its stored properties in FILE, as the
// console's forms keep the designs of the bars they place.
int main(int argc, char** argv) {
    const ProgramIdentity identity{
        QStringLiteral("Tarnwick Navigation Bar Designer"),
        QStringLiteral("A small utility designed to edit the navigation bar designs of Tarnwick."),
        QStringLiteral("FILE"),
        QStringLiteral("the navigation bar design in FILE (a new bar when FILE does not exist)")};
    if (const std::optional<int> answered = ToolStartup::AnswerHelpOrVersion(argc, argv, identity))
        return *answered;

    // One design file and nothing else. Whatever begins with "-" is an option, never a file, so
    // an option the program does not know is refused before it could be saved as a design.
    QString file;
    QString misuse;
    for (int i = 1; i < argc && misuse.isEmpty(); ++i) {
        const QString argument = QFile::decodeName(argv[i]);
        if (argument.startsWith(u'-'))
            misuse =
                QStringLiteral("unknown option %1 (a FILE whose name begins with \"-\" is given as ./%1)")
                    .arg(argument);
        else if (!file.isEmpty())
            misuse = QStringLiteral("one FILE only");
        else
            file = argument;
    }
    if (misuse.isEmpty() && file.isEmpty()) misuse = QStringLiteral("no FILE given");
    if (!misuse.isEmpty()) {
        QCoreApplication app(argc, argv);
        return identity.PrintMisuse(misuse);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("obdesigner"));
    OBDesignerWindow window;
    if (!window.open(file)) return 1;
    window.show();
    return QApplication::exec();
}
