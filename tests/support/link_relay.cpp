#include "link_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace testing_support {

LinkRelay::LinkRelay(int targetPort, int listenPort) : target_(targetPort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int reuse = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  // A fixed receive buffer, as a real link's is bounded: left to the
  // kernel's tuning it can grow to tens of megabytes, and a frozen link
  // would then take a whole large statement before the sender had to wait.
  const int buffer = 256 * 1024;
  ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(listenPort));
  socklen_t length = sizeof a;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
    return;
  port_ = ntohs(a.sin_port);
  worker_ = std::thread([this] { Relay(); });
}

LinkRelay::~LinkRelay() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  for (const Pair& p : pairs_) {
    ::close(p.client);
    if (p.server >= 0) ::close(p.server);
  }
  ::close(listener_);
}

int LinkRelay::SendDue(int longest) {
  const auto now = std::chrono::steady_clock::now();
  while (!held_.empty() && held_.front().due <= now) {
    (void)!::send(held_.front().to, held_.front().bytes.data(), held_.front().bytes.size(), MSG_NOSIGNAL);
    held_.pop_front();
  }
  if (held_.empty()) return longest;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(held_.front().due - now).count();
  return static_cast<int>(std::min<long long>(wait, longest));
}

void LinkRelay::Relay() {
  char buffer[16384];
  std::vector<size_t> gone, polledPairs;
  // What is held for a link that closes goes nowhere.
  const auto forget = [&](const Pair& p) {
    std::erase_if(held_, [&](const Held& h) { return h.to == p.client || h.to == p.server; });
  };
  const auto end = [&](size_t i) {
    ::shutdown(pairs_[i].client, SHUT_RDWR);
    ::shutdown(pairs_[i].server, SHUT_RDWR);
    gone.push_back(i);
  };
  while (!stop_) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (cut_.exchange(false)) {
      for (const Pair& p : pairs_) {
        forget(p);
        ::shutdown(p.client, SHUT_RDWR);
        ::close(p.client);
        if (p.server < 0) continue;
        ::shutdown(p.server, SHUT_RDWR);
        ::close(p.server);
      }
      pairs_.clear();
    }
    // The server gives up on a session that has not answered for a while.
    const auto now = std::chrono::steady_clock::now();
    for (Pair& p : pairs_)
      if (p.swallowed && p.server >= 0 && now - p.since >= std::chrono::milliseconds(givesUpMs_.load())) {
        forget(p);
        ::shutdown(p.server, SHUT_RDWR);
        ::close(p.server);
        p.server = -1;
      }
    if (frozen_) {
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    std::vector<pollfd> wait{{listener_, POLLIN, 0}};
    polledPairs.clear();
    for (size_t i = 0; i < pairs_.size(); ++i) {
      if (pairs_[i].swallowed) continue;
      polledPairs.push_back(i);
      wait.push_back({pairs_[i].client, POLLIN, 0});
      wait.push_back({pairs_[i].server, POLLIN, 0});
    }
    lock.unlock();
    if (::poll(wait.data(), wait.size(), SendDue(20)) <= 0 || frozen_) continue;
    lock.lock();
    // Only the pairs polled above have results; one accepted now waits for
    // the next turn.
    if (wait[0].revents & POLLIN) {
      const int client = ::accept(listener_, nullptr, nullptr);
      const int server = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in t{};
      t.sin_family = AF_INET;
      t.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      t.sin_port = htons(static_cast<uint16_t>(target_));
      if (client >= 0 && !refusing_ && ::connect(server, reinterpret_cast<sockaddr*>(&t), sizeof t) == 0) {
        // A hop of a network passes each piece on as it comes: no piece is
        // held back for the acknowledgement of the one before (Nagle), which
        // both ends of a database connection turn off themselves.
        const int at_once = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &at_once, sizeof at_once);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &at_once, sizeof at_once);
        pairs_.push_back({client, server, false, {}});
      } else {
        ::close(client);
        ::close(server);
      }
    }
    for (size_t k = 0; k < polledPairs.size(); ++k) {
      const size_t i = polledPairs[k];
      if (pairs_[i].swallowed) continue;  // swallowed since: what came stays unread
      for (int side = 0; side < 2; ++side) {
        if (!(wait[1 + 2 * k + side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const int from = side == 0 ? pairs_[i].client : pairs_[i].server;
        const int to = side == 0 ? pairs_[i].server : pairs_[i].client;
        const ssize_t got = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (got <= 0) {
          end(i);
          break;
        }
        std::atomic<bool>& drop = side == 0 ? dropRequest_ : dropReply_;
        if (drop.exchange(false)) {
          ++dropped_;
          end(i);
          break;
        }
        if (delay_ > 0)
          held_.push_back({std::chrono::steady_clock::now() + std::chrono::microseconds(delay_), to,
                           std::vector<char>(buffer, buffer + got)});
        else
          (void)!::send(to, buffer, static_cast<size_t>(got), MSG_NOSIGNAL);
      }
    }
    for (auto i = gone.rbegin(); i != gone.rend(); ++i) {
      forget(pairs_[*i]);
      ::close(pairs_[*i].client);
      ::close(pairs_[*i].server);
      pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(*i));
    }
    gone.clear();
  }
}

}  // namespace testing_support
