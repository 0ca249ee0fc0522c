#include "console/foundation/ProgramIdentity.h"
#include "navbar/designer/OBDesignerWindow.h"

#include <QApplication>
#include <optional>

// obdesigner FILE: designs a navigation bar and saves its stored properties in FILE, as the
// console's forms keep the designs of the bars they place.
int main(int argc, char** argv) {
    const ProgramIdentity identity{
        QStringLiteral("Tarnwick Navigation Bar Designer"),
        QStringLiteral("A small utility designed to edit the navigation bar designs of Tarnwick."),
        QStringLiteral("FILE"),
        QStringLiteral("the navigation bar design in FILE (a new bar when FILE does not exist)")};
    // One design file and nothing else; an option the program does not know is refused before
    // it could be saved as a design.
    QString file;
    if (const std::optional<int> answered = identity.AnswerArguments(argc, argv, &file)) return *answered;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("obdesigner"));
    OBDesignerWindow window;
    if (!window.open(file)) return 1;
    window.show();
    return QApplication::exec();
}
