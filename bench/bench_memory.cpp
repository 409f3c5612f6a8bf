// B5: memory over a long play. The game itself runs as child processes (headless automated
// play with memory figures on every level line) at two sizes, beside a run of one level at
// each size as the baseline, all four at once to keep the wall time down.
#include <sys/wait.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// One level line's memory figures in MB, filled by Play from the child's output.
struct LevelFigures {
  double rss = 0, peak = 0, textures = 0;
};
struct PlayRun {
  std::string size;
  int levels = 0;
  std::vector<LevelFigures> after;  // [i]: after level i + 1
  std::string last;                 // the closing "N passed, M failed"
  double seconds = 0;
  bool ok = false;
  // Levels count from 1 and a level past the end gives the last one recorded: with 4 levels,
  // At(10) returns after[3]. Null when no level line was read.
  const LevelFigures* At(int level) const {
    if (after.empty()) return nullptr;
    return &after[static_cast<size_t>(std::min<int>(level, static_cast<int>(after.size())) - 1)];
  }
};

// Levels in the long runs (QUORVEL_B5_LEVELS to shorten a trial run).
int LongLevels() {
  // Unset, non-numeric (atoi gives 0) and negative values all end up as 300. The benchmark and the
  // reporter both call this and build map keys from it, so it has to give the same answer each
  // time.
  const char* v = std::getenv("QUORVEL_B5_LEVELS");
  const int n = v ? std::atoi(v) : 300;
  return n > 0 ? n : 300;
}

// Runs on its own thread and writes only to the run it was given. It blocks until the child closes
// its output, and an early return leaves ok false.
void Play(PlayRun& run) {
  // Process id, size and level count together keep the concurrent children out of each other's
  // saved data.
  const fs::path data = fs::temp_directory_path() / ("qv_b5_" + std::to_string(::getpid()) + "_" + run.size + "_" +
                                                     std::to_string(run.levels));
  fs::remove_all(data);
  const std::string cmd = std::string("'") + QUORVEL_GAME_EXE + "' --headless --memory --autoplay " +
                          std::to_string(run.levels) + " --size " + run.size + " --data '" + data.string() +
                          "' 2>/dev/null";
  const auto start = std::chrono::steady_clock::now();
  std::FILE* out = ::popen(cmd.c_str(), "r");
  if (!out) return;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    LevelFigures f;
    // A line counts as a level only when all three figures parse, as in ", rss 85.2 MB, peak 90.1
    // MB, textures 12.0 MB".
    if (const char* m = std::strstr(line, ", rss ");
        m && std::sscanf(m, ", rss %lf MB, peak %lf MB, textures %lf MB", &f.rss, &f.peak, &f.textures) == 3)
      run.after.push_back(f);
    else if (std::strstr(line, " passed, "))
      run.last = line;
  }
  // pclose waits for the child to exit, so the time taken after it covers the whole run.
  const int status = ::pclose(out);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A clean exit is not enough: 299 level lines out of 300 still fail the run.
  run.ok = status == 0 && static_cast<int>(run.after.size()) == run.levels;
  fs::remove_all(data);
}

// Shared by the benchmark, which fills it, and the reporter, which reads it after the threads are
// joined.
std::map<std::string, PlayRun>& Runs() {
  static std::map<std::string, PlayRun> runs;
  return runs;
}

void B5_Memory(benchmark::State& state) {
  auto& runs = Runs();
  for (auto _ : state) {
    runs.clear();
    // Every entry is created before a thread starts. The threads hold references into the map,
    // which stay valid because nothing is inserted or erased until they are joined.
    for (const char* size : {"540x960", "1080x1920"})
      for (int levels : {1, LongLevels()}) {
        PlayRun& r = runs[std::string(size) + "/" + std::to_string(levels)];
        r.size = size;
        r.levels = levels;
      }
    std::vector<std::thread> children;
    for (auto& entry : runs) children.emplace_back([&run = entry.second] { Play(run); });
    for (auto& c : children) c.join();
    // The children overlap, so the slowest one stands for the iteration: runs of 5, 8, 40 and 55
    // seconds report 55, not 108.
    double longest = 0;
    for (auto& [name, run] : runs) longest = std::max(longest, run.seconds);
    state.SetIterationTime(longest);
  }
  for (auto& [name, run] : runs)
    if (!run.ok) state.SkipWithError(("the run at " + name + " did not finish: " + run.last).c_str());
}
BENCHMARK(B5_Memory)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

class MemoryReporter : public benchmark::ConsoleReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const int n = LongLevels();
    std::printf("\nB5 memory over %d levels (MB; the baseline is a run of 1 level)\n", n);
    const std::string rssN = "rss " + std::to_string(n), texN = "textures " + std::to_string(n);
    std::printf("%-10s %8s %8s %8s %8s %8s %8s %8s %10s %8s %8s\n", "size", "peak", "1: peak", "1: rss", "rss 10",
                "rss 100", rssN.c_str(), "1: tex", texN.c_str(), "growth", "seconds");
    for (const char* size : {"540x960", "1080x1920"}) {
      const PlayRun* one = Find(std::string(size) + "/1");
      const PlayRun* run = Find(std::string(size) + "/" + std::to_string(n));
      // Past this check each run has one entry per level and at least one level, so the At calls
      // below cannot return null.
      if (!one || !run || !one->ok || !run->ok) {
        std::printf("%-10s did not finish\n", size);
        continue;
      }
      const LevelFigures* l10 = run->At(10);
      const LevelFigures* l100 = run->At(100);
      const LevelFigures* last = run->At(n);
      // Growth is measured from level 10, leaving out the first levels' warm-up: 100 MB there and
      // 104 MB at the end give 4%.
      const double peak = last->peak, growth = (last->rss - l10->rss) / l10->rss * 100;
      std::printf("%-10s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %10.1f %7.1f%% %8.0f\n", size, peak, one->At(1)->peak,
                  one->At(1)->rss, l10->rss, l100->rss, last->rss, one->At(1)->textures, last->textures, growth,
                  run->seconds);
      // The 200 MB limit is judged only at the larger size; the smaller one prints its peak
      // without a verdict.
      const bool big = std::string(size) == "1080x1920";
      std::printf("  goal: growth after level 10 under 5%%: %s%s\n", growth < 5 ? "met" : "NOT MET",
                  big ? (peak < 200 ? "; peak under 200 MB: met" : "; peak under 200 MB: NOT MET") : "");
      bench::Summary("B5 growth after level 10, " + std::string(size), bench::Fmt("%.1f%%", growth), "-", "-", "< 5%",
                     bench::Met(growth < 5));
      bench::Summary("B5 peak resident, " + std::string(size), bench::Fmt("%.0f MB", peak),
                     bench::Fmt("%.0f MB", one->At(1)->peak), bench::Fmt("%.2fx", peak / one->At(1)->peak),
                     big ? "< 200 MB" : "-", big ? bench::Met(peak < 200) : "-");
    }
  }

 private:
  // Uses find because operator[] would insert an empty run for a missing key.
  static const PlayRun* Find(const std::string& name) {
    auto it = Runs().find(name);
    return it == Runs().end() ? nullptr : &it->second;
  }
};

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  qv::MemoryReporter reporter;
  return qv::bench::RunWith(argc, argv, reporter);
}
