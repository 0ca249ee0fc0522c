// bench-minimal-server: the least a control server does for the benchmarks, as a program of its
// own and with nothing of the toolkit in it, so that what a figure measures against it is the
// client: the greeting, the login line (taken whatever it holds), NOOP and QUIT answered as the
// server answers them, DOMAINLIST with one domain and USERLIST with the mailboxes of that domain
// from one reply made at start. Any other line gets the server's syntax error.
//   bench-minimal-server [--mailboxes N] [--domain NAME]
// It prints "listening on 127.0.0.1:PORT" and serves until it is killed, a thread a connection.
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

std::string listReply;   // the USERLIST body, closing "." included
std::string domainReply; // the DOMAINLIST body
const std::string kListStatus = "+00100 OK\r\n";

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The command word of a line, in capitals.
std::string commandOf(std::string_view line) {
    std::string word;
    for (const char c : line) {
        if (c == '\t' || c == '\r' || c == '\n' || c == ' ') break;
        word += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return word;
}

void serve(int fd, unsigned index) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    const std::string greeting = "+00000 <" + std::to_string(now) + "." + std::to_string(index) +
                                 "@bench> Corvane 1.25 CTRL Server; " + date + "\r\n";
    if (!sendAll(fd, greeting)) {
        ::close(fd);
        return;
    }
    bool loggedIn = false;
    std::string input;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        input.append(buffer, static_cast<size_t>(n));
        size_t end;
        bool open = true;
        while (open && (end = input.find('\n')) != std::string::npos) {
            const std::string line = input.substr(0, end + 1);
            input.erase(0, end + 1);
            if (!loggedIn) {
                loggedIn = true;
                open = sendAll(fd, "+00000 OK\r\n");
                continue;
            }
            const std::string command = commandOf(line);
            if (command == "NOOP") {
                open = sendAll(fd, "+00000 OK\r\n");
            } else if (command == "QUIT") {
                sendAll(fd, "+00000 OK\r\n");
                open = false;
            } else if (command == "USERLIST") {
                // The status line in a packet of its own, ahead of the body, as the server sends it.
                open = sendAll(fd, kListStatus) && sendAll(fd, listReply);
            } else if (command == "DOMAINLIST") {
                open = sendAll(fd, kListStatus) && sendAll(fd, domainReply);
            } else {
                open = sendAll(fd, "-00103 Bad CTRL command syntax\r\n");
            }
        }
        if (!open) break;
    }
    ::close(fd);
}

} // namespace

int main(int argc, char** argv) {
    long mailboxes = 50000;
    std::string domain = "example.com";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--mailboxes")
            mailboxes = std::strtol(argv[i + 1], nullptr, 10);
        else if (option == "--domain")
            domain = argv[i + 1];
        else {
            std::fprintf(stderr, "bench-minimal-server [--mailboxes N] [--domain NAME]\n");
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    listReply.reserve(static_cast<size_t>(mailboxes) * (domain.size() + 40) + 8);
    for (long i = 0; i < mailboxes; ++i) {
        const std::string n = std::to_string(i);
        const std::string number = std::string(n.size() < 6 ? 6 - n.size() : 0, '0') + n;
        listReply += "\"" + domain + "\"\t\"mailbox" + number + "\"\t\"secret" + number + "\"\t\"U\"\r\n";
    }
    listReply += ".\r\n";
    domainReply = "\"" + domain + "\"\r\n.\r\n";

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 64) != 0) {
        std::perror("bench-minimal-server");
        return 1;
    }
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("bench-minimal-server listening on 127.0.0.1:%u\n", ntohs(address.sin_port));
    std::fflush(stdout);
    for (unsigned index = 1;; ++index) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        std::thread(serve, fd, index).detach();
    }
}
