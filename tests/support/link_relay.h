#pragma once
// A TCP relay on 127.0.0.1 to a port on 127.0.0.1 (a connection through it
// to the test server stays encrypted end to end, as over a network), whose
// links can be made to fail as a network fails them: frozen (the
// connections stay open, nothing passes), cut (every link closed at once),
// or cut around one message: the next request passed on with its answer
// dropped, or the next request dropped; or its connections made so far can
// swallow what passes while new ones go through (a black hole: a NAT that
// lost its state, a PC that changed its address; neither end hears an
// answer or a reset). A new connection after a cut goes through again.
// What passes may be held a while each way (a link across a network).
// A swallowed connection ends at the server's end once the server would
// have given up on it (its keepalives unanswered), the client hearing
// nothing still; stopped, the relay closes every connection it carries.

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "common/dao/server.h"

namespace testing_support {

class LinkRelay {
 public:
  // Listens on `listenPort` when given, else on a free port.
  explicit LinkRelay(int targetPort, int listenPort = 0);
  ~LinkRelay();
  LinkRelay(const LinkRelay&) = delete;
  LinkRelay& operator=(const LinkRelay&) = delete;

  // The port it listens on; 0 when it could not listen.
  int port() const { return port_; }
  // The address of `server` through the relay.
  dao::ServerAddress Address(dao::ServerAddress server) const {
    server.host = QStringLiteral("127.0.0.1");
    server.port = port_;
    return server;
  }
  // The connections made so far pass nothing from now on.
  void BlackHoleExisting() {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    for (Pair& p : pairs_)
      if (!p.swallowed) {
        p.swallowed = true;
        p.since = now;
      }
  }
  // How long after it is swallowed a connection's server end is closed, as
  // the server ends a session whose keepalives go unanswered (the
  // program's sessions ask for 10 s idle and 3 probes 5 s apart).
  void ServerGivesUpAfter(std::chrono::milliseconds wait) { givesUpMs_ = wait.count(); }
  void Freeze(bool frozen) { frozen_ = frozen; }
  // Closes every link it carries now (the server sees its clients go).
  void Cut() { cut_ = true; }
  // The next answer of the server on any link is dropped, and that link is
  // closed at both ends: the request it answers was done, the client never
  // learns it.
  void DropNextReply() { dropReply_ = true; }
  // The next request of a client on any link is dropped, and that link is
  // closed at both ends: the server never sees the request.
  void DropNextRequest() { dropRequest_ = true; }
  // While refusing, a new connection is closed as soon as it comes.
  void Refuse(bool refusing) { refusing_ = refusing; }
  // What passes each way is held `microseconds` before it goes on (in
  // order); 0, at once.
  void Delay(int microseconds) { delay_ = microseconds; }
  // How many answers and requests it dropped so far.
  int Dropped() const { return dropped_; }

 private:
  // Bytes held until `due` before they go to `to`.
  struct Held {
    std::chrono::steady_clock::time_point due;
    int to;
    std::vector<char> bytes;
  };
  struct Pair {
    int client, server;  // server -1 once its end is closed
    bool swallowed = false;
    std::chrono::steady_clock::time_point since;  // swallowed since
  };
  // Sends what is held and due; the milliseconds until the next is due
  // (at most `longest`).
  int SendDue(int longest);
  void Relay();

  int target_ = 0;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false}, frozen_{false}, cut_{false}, dropReply_{false}, dropRequest_{false},
      refusing_{false};
  std::atomic<int> dropped_{0}, delay_{0};
  std::atomic<long long> givesUpMs_{25'000};
  std::deque<Held> held_;  // in the order received; the worker's alone
  std::mutex mutex_;  // pairs_ and their marks
  std::vector<Pair> pairs_;
  std::thread worker_;
};

}  // namespace testing_support
