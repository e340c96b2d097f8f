#pragma once

// A benchmark program's main that prints, after the usual table, each subject's time as a ratio of its baseline
// measured in the same run, and the machine's load before and after (other builds may share the machine, so a
// ratio from one run is the figure to trust, not an absolute time).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchratio {

struct Pair {
  std::string subject;   // a benchmark's full name, e.g. "BM_EngineStep/10000"
  std::string baseline;  // the one it is compared with
};

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
        seconds[r.benchmark_name()] = (r.benchmark_name().find("/real_time") != std::string::npos ? r.real_accumulated_time : r.cpu_accumulated_time) /
                                      static_cast<double>(r.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;  // CPU time per iteration (wall time for a real-time benchmark)
};

inline std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a.empty() ? "unknown" : a + " " + b + " " + c;
}

inline int Main(int argc, char** argv, const std::vector<Pair>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string before = Load();
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("load average (1, 5, 15 min): %s before, %s after\n", before.c_str(), Load().c_str());
  for (const Pair& p : pairs) {
    auto s = reporter.seconds.find(p.subject), b = reporter.seconds.find(p.baseline);
    if (s == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) continue;
    std::printf("ratio %-44s / %-40s = %6.2f  (%.3g us / %.3g us)\n", p.subject.c_str(), p.baseline.c_str(),
                s->second / b->second, s->second * 1e6, b->second * 1e6);
  }
  return 0;
}

}  // namespace benchratio
