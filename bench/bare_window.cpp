// The reference for start-up and memory: a bare Qt window of the program's size.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(545, 375);
  window.show();
  return app.exec();
}
