// The game executable.
#include <cstdio>
#include <string>

#include "build_info.h"
#include "platform/engine.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--version") {
      std::printf("quorvel %s\n", QUORVEL_VERSION);
      return 0;
    }
  }
  qv::Engine engine;
  for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60);
  return 0;
}
