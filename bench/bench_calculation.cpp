// The calculation over every combination of the shipped data: 11 terrains x
// their specials or none x river x pollution x 3 governments x the 96 valid
// states of the improvement boxes. The floor is a loop that only sums the
// same inputs.

#include "data/loaders.h"
#include "data/records.h"
#include "model/prerequisites.h"
#include "model/yield.h"
#include "rounds.h"

#include <cstdio>
#include <QFile>
#include <vector>

#ifndef VELLACORT_SHARE_DIR
#error "VELLACORT_SHARE_DIR must name the folder of the shipped data"
#endif

using namespace vellacort;

namespace {

// Reads the whole file at once. A file that cannot be opened ends the process with status 1, so
// callers need no error path.
QByteArray readShipped(const char *name)
{
    QFile file(QStringLiteral(VELLACORT_SHARE_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_calculation: cannot read %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    return file.readAll();
}

// Tries each of the 2^kBoxCount masks in ascending order and keeps those that boxesConsistent
// accepts.
std::vector<BoxMask> validBoxStates()
{
    std::vector<BoxMask> states;
    for (BoxMask mask = 0; mask < (1u << kBoxCount); ++mask)
        if (boxesConsistent(mask)) states.push_back(mask);
    return states;
}

// Expands the two data files into one flat list, so the timed loops read memory and never decode
// records. A terrain with two specials gives 3 columns x 2 x 2 x 3 x 96 = 3456 entries, one
// without specials 1152.
std::vector<TileInputs> allCombinations()
{
    const QByteArray terrains = readShipped("Terrain.dat");
    const QByteArray specials = readShipped("Special.dat");
    // Record numbers count from 1, so record 3 starts at 2 * kLength. Zero must not be passed, as
    // the offset would be negative, and the file must be long enough to hold the record.
    const auto special = [&](int recordNo) {
        return decodeSpecialRecord(QByteArrayView(specials).sliced(
            (recordNo - 1) * SpecialRecord::kLength, SpecialRecord::kLength));
    };
    const std::vector<BoxMask> boxStates = validBoxStates();
    std::vector<TileInputs> all;
    for (int t = 1; t <= kTerrainListLength; ++t) {
        const TerrainRecord terrain = decodeTerrainRecord(QByteArrayView(terrains).sliced(
            (t - 1) * TerrainRecord::kLength, TerrainRecord::kLength));
        TileInputs in;
        // The name as the terrain list shows it, padding included.
        in.terrainName = terrain.Name;
        in.baseYields = {terrain.Food, terrain.Shields, terrain.Trade};
        in.bonuses = {terrain.IrrigationBonus, terrain.MiningBonus, terrain.RoadBonus};
        // The empty optional is the case without a special, so a terrain that has none still
        // yields entries.
        std::vector<std::optional<int>> columns = {std::nullopt};
        const std::int16_t records[] = {terrain.FirstSpecial, terrain.SecondSpecial};
        for (int c = 0; c < 2; ++c) {
            // A zero record number means the slot is empty. Columns keep their slot index: with
            // only the second slot filled, the list becomes none and 1.
            if (records[c] == 0) continue;
            const SpecialRecord s = special(records[c]);
            in.specials[c] = {s.Food, s.Shields, s.Trade};
            columns.push_back(c);
        }
        for (const std::optional<int> column : columns)
            for (const bool river : {false, true})
                for (const bool polluted : {false, true})
                    for (const Government g :
                         {Government::DemocracyRepublic,
                          Government::CommunismFundamentalismMonarchy, Government::Despotism})
                        for (const BoxMask mask : boxStates) {
                            // All five fields are set anew for every entry, so nothing carries
                            // over from the one before; push_back then stores a copy.
                            in.specialColumn = column;
                            in.river = river;
                            in.polluted = polluted;
                            in.government = g;
                            in.checkedBoxes = mask;
                            all.push_back(in);
                        }
    }
    return all;
}

// The list is built on the first call and shared by both benchmarks. main makes that call before
// any benchmark runs, which keeps file reading and decoding out of the timings.
const std::vector<TileInputs> &combinations()
{
    static const std::vector<TileInputs> all = allCombinations();
    return all;
}

// One iteration walks the whole list, so the items processed are iterations times its size, and
// the reported rate is per combination.
void reportCombinations(benchmark::State &state)
{
    const auto n = static_cast<double>(combinations().size());
    state.counters["combinations"] = n;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void calculation(benchmark::State &state)
{
    for (auto _ : state) {
        int sum = 0;
        for (const TileInputs &in : combinations()) {
            const YieldArray out = computeTileOutput(in);
            sum += out[0] + out[1] + out[2];
        }
        // Without this the unused sum would let the compiler drop the calculation.
        benchmark::DoNotOptimize(sum);
    }
    reportCombinations(state);
}

void floorLoop(benchmark::State &state)
{
    for (auto _ : state) {
        int sum = 0;
        for (const TileInputs &in : combinations()) {
            const TileInputs *read = &in; // each input is read, not folded away
            benchmark::DoNotOptimize(read);
            sum += int(in.terrainName.size());
            for (int k = 0; k < 3; ++k)
                sum += in.baseYields[k] + in.bonuses[k];
            if (in.specialColumn)
                for (int k = 0; k < 3; ++k)
                    sum += in.specials[*in.specialColumn][k];
            sum += int(in.checkedBoxes);
            sum += in.river + in.polluted + static_cast<int>(in.government);
        }
        benchmark::DoNotOptimize(sum);
    }
    reportCombinations(state);
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = bench::takeRounds(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Checked before anything is timed: a change in the box rules would alter the amount of work
    // per iteration, and results would no longer compare with earlier ones.
    if (validBoxStates().size() != 96) {
        std::fprintf(stderr, "bench_calculation: %zu valid box states, not 96\n",
                     validBoxStates().size());
        return 1;
    }
    std::fprintf(stderr, "bench_calculation: %zu combinations\n", combinations().size());
    bench::registerRounds({{"calculation", calculation}, {"floor", floorLoop}}, rounds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
