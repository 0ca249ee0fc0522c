// bench-list-plain: the program of bench-list-library written plainly: a blocking socket, the
// login line answered to the greeting's challenge, the domain list, then the mailbox list read
// whole a number of times and each line filed in a hash under its folded name, and QUIT.
//   bench-list-plain STAGE PORT REFRESHES MAILBOXES
// STAGE: empty (returns from main at once), connect (connects, logs in and quits) or full.
// It prints the marks of ProgramClock.h.
#include "PlainPeers.h"
#include "ProgramClock.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int fd = -1;

QByteArray exchange(const QByteArray& line, const char* end) {
    ::send(fd, line.constData(), static_cast<size_t>(line.size()), 0);
    return commbench::ReadUntil(fd, end);
}

// The list's lines filed under the folded mailbox name (the second field, unquoted).
qsizetype records(const QByteArray& bytes) {
    QHash<QString, QString> records;
    records.reserve(bytes.count('\n'));
    const QString text = QString::fromLatin1(bytes);
    for (QStringView line : QStringView(text).tokenize(u"\r\n", Qt::SkipEmptyParts)) {
        if (line.startsWith(u'+') || line == u".") continue;
        qsizetype field = 0;
        for (QStringView f : line.tokenize(u'\t')) {
            if (field++ == 1) {
                if (f.size() >= 2 && f.front() == u'"') f = f.sliced(1, f.size() - 2);
                records.insert(f.toString().toCaseFolded(), line.toString());
                break;
            }
        }
    }
    return records.size();
}

} // namespace

int main(int argc, char** argv) {
    const benchclock::Marks marks;
    if (argc < 5) {
        std::fprintf(stderr, "bench-list-plain empty|connect|full PORT REFRESHES MAILBOXES\n");
        return 2;
    }
    const char* stage = argv[1];
    if (std::strcmp(stage, "empty") == 0) return marks.done(0);
    fd = commbench::ConnectLoopback(static_cast<quint16>(std::atoi(argv[2])));
    if (fd < 0) return 1;
    const QByteArray greeting = commbench::ReadUntil(fd, "\r\n");
    if (greeting.indexOf('<') < 0 || greeting.indexOf('>') < 0) return 1;
    if (!exchange(commbench::LoginLine(greeting), "\r\n").startsWith('+')) return 1;
    int status = 0;
    if (std::strcmp(stage, "full") == 0) {
        if (!exchange("DOMAINLIST\t*\r\n", "\r\n.\r\n").startsWith('+')) return 1;
        const int refreshes = std::atoi(argv[3]);
        const int mailboxes = std::atoi(argv[4]);
        for (int i = 0; i < refreshes; ++i)
            if (records(exchange("USERLIST\texample.com\t*\r\n", "\r\n.\r\n")) != mailboxes) status = 1;
    }
    exchange("QUIT\r\n", "\r\n");
    ::close(fd);
    return marks.done(status);
}
