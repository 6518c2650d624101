// archer-arena: plays the game, or runs it headless for tests, autoplay and replays;
// `archer-arena balance ...` plays the progression with the bot and reports how hard it is.
#include <cstring>
#include <iostream>

#include "app/BalanceRun.h"
#include "app/Options.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "balance") == 0) return app::BalanceMain(argc - 1, argv + 1, std::cout, std::cerr);
  app::Options options;
  if (auto code = app::ParseOptions(argc, argv, options, std::cout, std::cerr)) return *code;
  return app::Run(options, std::cout, std::cerr);
}
