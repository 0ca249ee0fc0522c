// bench-list-library: a whole program that uses the control client library as the console does:
// it loads the component, connects and logs in (keep-alive on), lists the domains, refreshes the
// mailbox list of the first domain a number of times, disconnects and exits.
//   bench-list-library STAGE PORT REFRESHES MAILBOXES
// STAGE stops the program early, so that the cost of each part of a run can be told apart:
//   empty    returns from main at once (the program's own start and end)
//   app      makes the application object
//   load     also creates the root object from the component
//   connect  also connects, logs in and disconnects
//   full     the whole run
// It prints the marks of ProgramClock.h. Exits 0 when the stage ran as it should, 1 otherwise.
#include "ProgramClock.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/com/ComponentLoader.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace cvcomm121;

int main(int argc, char** argv) {
    const benchclock::Marks marks;
    if (argc < 5) {
        std::fprintf(stderr, "bench-list-library empty|app|load|connect|full PORT REFRESHES MAILBOXES\n");
        return 2;
    }
    const char* stage = argv[1];
    if (std::strcmp(stage, "empty") == 0) return marks.done(0);
    QCoreApplication app(argc, argv);
    if (std::strcmp(stage, "app") == 0) return marks.done(0);
    const auto root = platform::com::CreateObjectAs<IZARivovi>(QStringLiteral("cvcomm121.ZARivovi"));
    if (std::strcmp(stage, "load") == 0) return marks.done(0);
    root->Address(QStringLiteral("127.0.0.1"));
    root->Port(std::atoi(argv[2]));
    root->UserName(QStringLiteral("bench"));
    root->Password(QStringLiteral("secret"));
    root->KeepAlive(true);
    root->Connect();
    if (!root->Response().isEmpty()) {
        std::fprintf(stderr, "bench-list-library: connect: %s\n", qPrintable(root->Response()));
        return 1;
    }
    int status = 0;
    if (std::strcmp(stage, "full") == 0) {
        const auto domains = root->Domains();
        domains->RefreshList();
        const auto all = domains->NewEnum();
        if (all.size() != 1) return 1;
        const auto users = all.front()->Users();
        const int refreshes = std::atoi(argv[3]);
        const int mailboxes = std::atoi(argv[4]);
        for (int i = 0; i < refreshes; ++i) {
            users->RefreshList();
            if (users->Count() != mailboxes) status = 1;
        }
    }
    root->Disconnect();
    return marks.done(status);
}
