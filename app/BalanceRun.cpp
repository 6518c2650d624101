/*
 * Runs the balance command from its arguments to the exit code. It checks the scene, script and
 * output folder, then lets worker threads take jobs of one seed and policy and write a table row
 * per reported fight. The main thread shows progress until the workers are finished, joins them,
 * sums up and has the script draw the report. The workers share the table, a job counter, a fight
 * counter and the first error, each guarded by a mutex or atomic. An interrupt sets a flag that
 * stops the workers but keeps the rows written so far.
 */
#include "app/BalanceRun.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "app/AssetPaths.h"
#include "app/BalancePlay.h"
#include "app/FightTable.h"

// POSIX leaves it to the program to declare this; it passes the current environment on to the
// script.
extern char** environ;

namespace app {
namespace {

std::atomic<bool> g_interrupted{false};

// Does no more than set the flag, as little else is allowed in a signal handler. The workers poll
// it between jobs and PlayProgression between frames.
void OnInterrupt(int) { g_interrupted.store(true); }

struct Job {
  uint64_t seed;
  ShopPolicy policy;
};

// The table on disk, one row at a time from any thread, each flushed as it is written.
class TableFile {
 public:
  // Takes over the open file, which must not be null, and closes it on destruction.
  explicit TableFile(std::FILE* file) : file_(file) {}
  ~TableFile() { std::fclose(file_); }
  void Write(const std::string& line) {
    // The lock covers print and flush, so rows from different threads do not mix. Their order in
    // the file is the order in which fights are reported, not that of the seeds.
    std::lock_guard<std::mutex> hold(mutex_);
    if (std::fprintf(file_, "%s\n", line.c_str()) < 0 || std::fflush(file_) != 0) failed_ = true;
  }
  // Reads without the lock, so call it after the workers have been joined.
  bool failed() const { return failed_; }

 private:
  std::FILE* file_;
  std::mutex mutex_;
  bool failed_ = false;
};

void ShowProgress(std::ostream& err, int64_t done, int64_t total, double seconds, bool terminal) {
  constexpr int kWidth = 30;
  // Multiplies before dividing: 150 of 600 fights gives 30 * 150 / 600 = 7 marks. A total of 0
  // shows a full bar.
  const int filled = total > 0 ? static_cast<int>(kWidth * done / total) : kWidth;
  char line[160];
  std::snprintf(line, sizeof line, "%s[%s%s] %lld/%lld fights, %.0f s", terminal ? "\r" : "",
                std::string(static_cast<size_t>(filled), '#').c_str(), std::string(static_cast<size_t>(kWidth - filled), '.').c_str(),
                static_cast<long long>(done), static_cast<long long>(total), seconds);
  err << line << (terminal ? "" : "\n") << std::flush;
}

// Runs the plotting script on the folder, without a shell; the exit code it gave, or -1.
int DrawReport(const std::string& script, const std::string& folder, std::ostream& err) {
  const char* python = "/usr/bin/python3";
  std::vector<std::string> args{python, script, folder};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must be complete before this loop and outlive
  // the spawn call.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns the error number itself, so strerror gets e and not errno.
  if (const int e = posix_spawn(&child, python, nullptr, nullptr, argv.data(), environ); e != 0) {
    err << "archer-arena balance: cannot run " << python << ": " << std::strerror(e) << "\n";
    return -1;
  }
  int status = 0;
  // A signal can interrupt the wait; trying again keeps the child from being left uncollected.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A script killed by a signal has no exit code and gives -1, as a failed start does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  ProgressionSettings settings{options.scene.empty() ? FindShippedScene() : options.scene, options.fights, options.style};
  if (settings.scenePath.empty()) {
    err << "archer-arena balance: cannot find the shipped scene (assets/scenes/arena.json); use --scene FILE\n";
    return 1;
  }
  const std::string script = FindReportScript();
  // Tested before the fights, so that a long run does not end without its report.
  if (options.report && script.empty()) {
    err << "archer-arena balance: cannot find scripts/balance-report to draw the report (--no-report writes the table only)\n";
    return 1;
  }
  std::error_code ec;
  fs::create_directories(options.out, ec);
  // The folder test decides, so one that already exists is accepted.
  if (!fs::is_directory(options.out, ec)) {
    err << "archer-arena balance: cannot make the folder " << options.out << (ec ? ": " + ec.message() : "") << "\n";
    return 1;
  }
  const std::string tablePath = (fs::path(options.out) / "fights.csv").string();
  std::FILE* file = std::fopen(tablePath.c_str(), "w");
  if (!file) {
    err << "archer-arena balance: cannot write " << tablePath << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  TableFile table(file);
  table.Write(FightTableHeader());

  std::vector<Job> jobs;
  // Two policies with 32 seeds make 64 jobs; at 50 fights each the total is 3,200.
  for (ShopPolicy policy : options.policies) {
    for (int seed = 1; seed <= options.seeds; ++seed) jobs.push_back({static_cast<uint64_t>(seed), policy});
  }
  // No more threads than jobs. hardware_concurrency may return 0 when it cannot tell, hence the
  // lower bound of 1.
  const int threads = std::min<int>(static_cast<int>(jobs.size()),
                                    options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency()));
  const int64_t total = static_cast<int64_t>(jobs.size()) * options.fights;
  std::atomic<size_t> nextJob{0};
  std::atomic<int64_t> fightsDone{0};
  // Set to the full count before any thread starts, or the progress loop could see 0 and end
  // early.
  std::atomic<int> running{threads};
  std::mutex errorMutex;
  std::string firstError;

  g_interrupted.store(false);
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      // fetch_add hands a job index to one worker only. The flag is tested first, so no new job is
      // taken after an interrupt.
      for (size_t j; !g_interrupted.load() && (j = nextJob.fetch_add(1)) < jobs.size();) {
        const Job job = jobs[j];
        std::string error;
        const auto done = [&](int number, const FightRecord& fight, int price) {
          table.Write(FightTableRow(job.seed, job.policy, number, fight, price));
          fightsDone.fetch_add(1);
        };
        if (!PlayProgression(job.seed, job.policy, settings, done, g_interrupted, error)) {
          std::lock_guard<std::mutex> hold(errorMutex);
          // Later errors are dropped, and the worker goes on to its next job.
          if (firstError.empty()) firstError = error;
        }
      }
      running.fetch_sub(1);
    });
  }
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  const auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  for (int ticks = 0; running.load() > 0; ++ticks) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A terminal sees the bar move; a log gets a line every ten seconds.
    if (terminal || ticks % 100 == 99) ShowProgress(err, fightsDone.load(), total, seconds(), terminal);
  }
  for (std::thread& worker : workers) worker.join();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  ShowProgress(err, fightsDone.load(), total, seconds(), terminal);
  if (terminal) err << "\n";

  const bool interrupted = g_interrupted.load();
  out << "balance: " << fightsDone.load() << " of " << total << " fights in " << static_cast<int>(seconds() + 0.5) << " s on "
      << threads << " threads" << (interrupted ? " (interrupted)" : "") << "; table " << tablePath << "\n";
  // 130 is the shell's usual code for a program ended by SIGINT, 128 + 2; SIGTERM gives it here as
  // well. The errors below replace it with 1.
  int code = interrupted ? 130 : 0;
  if (!firstError.empty()) {
    err << "archer-arena balance: " << firstError << "\n";
    code = 1;
  }
  if (table.failed()) {
    err << "archer-arena balance: " << tablePath << " could not be written in full\n";
    code = 1;
  }
  // An interrupted run is drawn too. The table is still open here, but its rows were flushed as
  // they were written, so the script can read them.
  if (options.report) {
    const int drawn = DrawReport(script, options.out, err);
    if (drawn != 0) {
      err << "archer-arena balance: the report could not be drawn (scripts/balance-report, exit " << drawn
          << "); the table is kept\n";
      // Keeps 130 after an interrupt and turns a 0 into 1.
      return std::max(code, 1);
    }
    out << "balance: report " << (fs::path(options.out) / "report.html").string() << "\n";
  }
  return code;
}

int BalanceMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  BalanceOptions options;
  if (const auto code = ParseBalanceOptions(argc, argv, options, out, err)) return *code;
  return RunBalance(options, out, err);
}

}  // namespace app
