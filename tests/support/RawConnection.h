#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

namespace testsupport {

// A TCP connection to a loopback port that sends exactly the bytes asked
// for, as an abusive client would, from a chosen loopback source address
// (127.0.0.2, ...) so that many of them stay within a per-address cap.
class RawConnection {
public:
    // `receiveBuffer` (bytes, 0: the system's) set small makes a reader
    // that takes an answer only as fast as it reads it.
    RawConnection(int port, const std::string& from = "127.0.0.1", int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    RawConnection(RawConnection&& other) noexcept : fd_(other.fd_), closedByPeer_(other.closedByPeer_) { other.fd_ = -1; }
    RawConnection& operator=(RawConnection&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.fd_;
            closedByPeer_ = other.closedByPeer_;
            other.fd_ = -1;
        }
        return *this;
    }

    bool connected() const { return fd_ >= 0; }

    // False once the peer no longer takes bytes.
    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }

    // One answer of the peer: its head and as many body bytes as its
    // Content-Length says; empty when the peer closes or stays silent for
    // `wait` first.
    std::string receiveAnswer(std::chrono::milliseconds wait) {
        std::string text;
        char buffer[65536];
        for (;;) {
            const auto headEnd = text.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::size_t length = 0;
                const auto field = text.find("Content-Length: ");
                if (field != std::string::npos && field < headEnd) length = std::stoul(text.substr(field + 16));
                if (text.size() >= headEnd + 4 + length) return text;
            }
            pollfd ready{fd_, POLLIN, 0};
            if (fd_ < 0 || ::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return std::string();
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closedByPeer_ = true;
                return std::string();
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // What arrives until the peer closes or `wait` passes with nothing new.
    std::string receive(std::chrono::milliseconds wait) {
        std::string text;
        char buffer[65536];
        while (fd_ >= 0) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) break;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closedByPeer_ = true;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    // Whether the peer has closed (or reset) the connection within `wait`.
    bool closedWithin(std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        // Looked at once at least, however short the wait.
        do {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            receive(std::max(left, std::chrono::milliseconds(0)));
        } while (!closedByPeer_ && std::chrono::steady_clock::now() < end);
        return closedByPeer_;
    }

private:
    int fd_ = -1;
    bool closedByPeer_ = false;
};

}  // namespace testsupport
