#pragma once

// Runs the benchmarks of one comparison in interleaved rounds (A B, B A, ...),
// so that a noisy machine slows each side alike; bench/measure.py takes the
// ratio within each round. "--rounds=N" (default 1) comes before Google
// Benchmark's own flags.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Case = std::pair<std::string, std::function<void(benchmark::State &)>>;

inline int takeRounds(int &argc, char **argv)
{
    int rounds = 1;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return rounds;
}

// Registers every case once per round, in turn forwards and backwards.
inline void registerRounds(std::vector<Case> cases, int rounds)
{
    for (int round = 1; round <= rounds; ++round) {
        for (const auto &[name, run] : cases)
            benchmark::RegisterBenchmark((name + "/round:" + std::to_string(round)).c_str(), run)
                ->Unit(benchmark::kNanosecond);
        std::reverse(cases.begin(), cases.end());
    }
}

} // namespace bench
