#pragma once
// A TCP relay on 127.0.0.1 to a port on 127.0.0.1 (a connection through it
// to the test server stays encrypted end to end, as over a network), whose
// links can be made to fail as a network fails them: frozen (the
// connections stay open, nothing passes), cut (every link closed at once),
// or cut around one message: the next request passed on with its answer
// dropped, or the next request dropped. A new connection after a cut goes
// through again.

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

class LinkRelay {
 public:
  explicit LinkRelay(int targetPort);
  ~LinkRelay();
  LinkRelay(const LinkRelay&) = delete;
  LinkRelay& operator=(const LinkRelay&) = delete;

  // The port it listens on; 0 when it could not listen.
  int port() const { return port_; }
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
  // How many answers and requests it dropped so far.
  int Dropped() const { return dropped_; }

 private:
  void Relay();

  int target_ = 0;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false}, frozen_{false}, cut_{false}, dropReply_{false}, dropRequest_{false},
      refusing_{false};
  std::atomic<int> dropped_{0};
  std::vector<std::pair<int, int>> pairs_;  // (client, server), the relay thread's alone
  std::thread worker_;
};

}  // namespace testing_support
