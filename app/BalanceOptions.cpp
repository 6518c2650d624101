/*
 * Turns the balance command line into a BalanceOptions, with CLI11 doing the parsing and range
 * checks. Most values are written straight into the options, while the policy list goes through
 * its own parser, and the style and report flag are converted once parsing has succeeded. Help and
 * errors end in an exit code; an empty result means the run can go on.
 */
#include "app/BalanceOptions.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <sstream>

namespace app {
namespace {

// InTurn is left out here and is also refused by name below.
constexpr ShopPolicy kAllPolicies[] = {ShopPolicy::Damage, ShopPolicy::Health, ShopPolicy::Warriors, ShopPolicy::Balanced,
                                       ShopPolicy::None};

// "balanced", "damage,none" or "all"; each policy once, in the order given.
std::string ParsePolicies(const std::string& text, std::vector<ShopPolicy>& policies) {
  // Clearing first makes --policy replace the default Balanced instead of adding to it.
  // "damage,damage,none" gives Damage and None.
  policies.clear();
  if (text == "all") {
    policies.assign(std::begin(kAllPolicies), std::end(kAllPolicies));
    return {};
  }
  std::istringstream in(text);
  std::string name;
  while (std::getline(in, name, ',')) {
    const std::optional<ShopPolicy> policy = ParseShopPolicy(name);
    // An empty name between two commas fails here too, while a single comma at the end adds no
    // name.
    if (!policy || *policy == ShopPolicy::InTurn) {
      return "\"" + name + "\" is not a policy: damage, health, warriors, balanced, none, a comma list of them, or all";
    }
    if (std::find(policies.begin(), policies.end(), *policy) == policies.end()) policies.push_back(*policy);
  }
  // Reached with empty text, where getline yields nothing.
  if (policies.empty()) return "name a policy: damage, health, warriors, balanced, none, a comma list of them, or all";
  return {};
}

}  // namespace

std::optional<int> ParseBalanceOptions(int argc, const char* const* argv, BalanceOptions& options, std::ostream& out,
                                       std::ostream& err) {
  CLI::App cli{"Plays the progression headless with the bot, fight after fight, and reports how hard it is.",
               "archer-arena balance"};
  cli.add_option("--fights", options.fights, "Fights per seed and policy")->check(CLI::Range(1, 1000));
  cli.add_option("--seeds", options.seeds, "Seeds 1 to N, one progression each")->check(CLI::Range(1, 100000));
  cli.add_option_function<std::string>(
         "--policy", [&options](const std::string& text) {
           if (std::string problem = ParsePolicies(text, options.policies); !problem.empty()) {
             // Thrown as a CLI11 error so that it ends in the same catch as the built-in checks.
             throw CLI::ValidationError("--policy", problem);
           }
         },
         "What the bot buys: damage, health, warriors, balanced, none, a comma list, or all (default: balanced)")
      ->type_name("P");
  std::string style = "aim";
  cli.add_option("--style", style, "The bot: aim or careless")->check(CLI::IsMember({"aim", "careless"}));
  cli.add_option("--out", options.out, "Folder for fights.csv and report.html (made if missing)")->required();
  cli.add_option("--scene", options.scene, "Scene file to play (default: the shipped arena)");
  cli.add_option("--threads", options.threads, "Engines at once (default: one per core)")->check(CLI::Range(1, 1024));
  bool noReport = false;
  cli.add_flag("--no-report", noReport, "Write fights.csv only");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "archer-arena balance: " << e.what() << "\n\n" << cli.help();
    return 2;
  }
  // The dereference relies on the IsMember check above: a style added there must also be known to
  // ParseAutoStyle.
  options.style = *ParseAutoStyle(style);
  options.report = !noReport;
  return std::nullopt;
}

}  // namespace app
