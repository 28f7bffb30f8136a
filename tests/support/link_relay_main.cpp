// The test relay as a program of its own, for trying the program's
// instances by hand through a link that fails as a network does:
//   link_relay LISTEN_PORT TARGET_PORT
// relays 127.0.0.1:LISTEN_PORT to 127.0.0.1:TARGET_PORT and reads orders,
// one a line, on its standard input: "freeze", "thaw", "blackhole" (the
// links made so far pass nothing more; their server ends close 25 s later,
// as the server gives up on them), "cut", "refuse", "accept",
// "delay MICROSECONDS" (each way), "quit". It says "ready" once it listens.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "link_relay.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: %s PUERTO_PROPIO PUERTO_DESTINO\n", argv[0]);
    return 2;
  }
  const int listen = std::atoi(argv[1]), target = std::atoi(argv[2]);
  if (listen <= 0 || listen > 65535 || target <= 0 || target > 65535) {
    std::fprintf(stderr, "Los puertos van de 1 a 65535.\n");
    return 2;
  }
  testing_support::LinkRelay relay(target, listen);
  if (relay.port() == 0) {
    std::fprintf(stderr, "No se pudo escuchar en el puerto %d.\n", listen);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  std::string order;
  while (std::cin >> order) {
    if (order == "freeze") {
      relay.Freeze(true);
    } else if (order == "thaw") {
      relay.Freeze(false);
    } else if (order == "blackhole") {
      relay.BlackHoleExisting();
    } else if (order == "cut") {
      relay.Cut();
    } else if (order == "refuse") {
      relay.Refuse(true);
    } else if (order == "accept") {
      relay.Refuse(false);
    } else if (order == "delay") {
      long microseconds = -1;
      if (!(std::cin >> microseconds) || microseconds < 0 || microseconds > 10'000'000) {
        std::fprintf(stderr, "delay: de 0 a 10000000 microsegundos\n");
        std::cin.clear();
        continue;
      }
      relay.Delay(static_cast<int>(microseconds));
    } else if (order == "quit") {
      break;
    } else {
      std::fprintf(stderr, "orden desconocida: %s\n", order.c_str());
      continue;
    }
    std::printf("ok %s\n", order.c_str());
    std::fflush(stdout);
  }
  return 0;
}
