// Program entry; the window toolkit stays in ui/.
#include "ui/program.h"

int main(int argc, char** argv) {
  return korvane::RunProgram(argc, argv);
}
