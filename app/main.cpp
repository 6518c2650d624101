// archer-arena: plays the game, or runs it headless for tests, autoplay and replays.
#include <iostream>

#include "app/Options.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  app::Options options;
  if (auto code = app::ParseOptions(argc, argv, options, std::cout, std::cerr)) return *code;
  return app::Run(options, std::cout, std::cerr);
}
