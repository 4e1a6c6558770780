// A board that never answers as a board should, for the end-to-end tests:
// `trickle` sends an answer a byte a second, `huge` announces 4 GB and sends
// a little of it. Listens on 127.0.0.1 at a port of its own, prints
// "port N", and serves every connection on a thread until it is killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

void serve(int c, bool trickle) {
    if (trickle) {
        const std::string all = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
        for (char ch : all) {
            if (send(c, &ch, 1, MSG_NOSIGNAL) != 1) break;
            sleep(1);
        }
    } else {
        std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n" + std::string(65536, 'x');
        send(c, head.data(), head.size(), MSG_NOSIGNAL);
        char buf[4096];
        while (recv(c, buf, sizeof buf, 0) > 0) {
        }
    }
    close(c);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "trickle") != 0 && std::strcmp(argv[1], "huge") != 0)) {
        std::fprintf(stderr, "usage: hostile-board trickle|huge\n");
        return 2;
    }
    bool trickle = std::strcmp(argv[1], "trickle") == 0;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        std::perror("hostile-board");
        return 1;
    }
    std::printf("port %d\n", ntohs(a.sin_port));
    std::fflush(stdout);
    for (;;) {
        int c = accept(fd, nullptr, nullptr);
        if (c >= 0) std::thread(serve, c, trickle).detach();
    }
}
