#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trasvasa"));
  std::fputs("Trasvasa: la exportación de tablas todavía no está disponible.\n", stderr);
  return 1;
}
