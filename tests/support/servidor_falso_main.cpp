// The stand-in for a server that must not be trusted as a program of its
// own, for trying the program's windows by hand against it:
//   servidor_falso PORT [sin-cifrar | sin-vinculo]
// listens on 127.0.0.1:PORT, encrypted with a certificate of its own and
// asking for the password as it stands; "sin-cifrar" refuses to encrypt,
// "sin-vinculo" asks for a SCRAM login without channel binding. It prints
// its certificate's fingerprint, then each thing a client says to it, and
// ends at the end of its standard input.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "servidor_falso.h"

int main(int argc, char** argv) {
  const int port = argc >= 2 ? std::atoi(argv[1]) : 0;
  const std::string mode = argc >= 3 ? argv[2] : "";
  if (argc < 2 || argc > 3 || port <= 0 || port > 65535 || (argc == 3 && mode != "sin-cifrar" && mode != "sin-vinculo")) {
    std::fprintf(stderr, "uso: %s PUERTO [sin-cifrar | sin-vinculo]\n", argv[0]);
    return 2;
  }
  testing_support::ServidorFalso fake(mode != "sin-cifrar", port);
  if (!fake.Listo()) {
    std::fprintf(stderr, "%s\n", fake.Error().toLocal8Bit().constData());
    return 1;
  }
  if (mode == "sin-vinculo") fake.Pedir_Sin_Vinculo();
  std::printf("huella %s\n", fake.Huella().toLatin1().constData());
  std::fflush(stdout);
  std::thread reader([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    std::exit(0);
  });
  for (qsizetype told = 0;; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
    const QStringList heard = fake.Recibido();
    for (; told < heard.size(); ++told) std::printf("%s\n", heard[told].toUtf8().constData());
    std::fflush(stdout);
  }
}
