// Practice rounds against a long history: 10,000 games of two children
// (several years of daily play on one device).  The field of a practice
// round, from its dealing to its first wait for input, against a normal
// game's field in the same run (goal: no more than one 60 Hz frame later);
// and the start-up read of that history, against reading its bytes alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "bench/bench_support.h"
#include "history/history.h"
#include "history/record.h"
#include "program/practice.h"
#include "program/program.h"
#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"

namespace {

using namespace vp;

constexpr int kGames = 10000;

// Anna plays "+-:*", Ben "+-", both up to 100, four times in five right;
// a game every few hours from the start of 2023.
std::string generatedHistory() {
    std::string out = history::headerLine().bytes();
    std::uint32_t random = 12345;
    const char* names[2] = {"Anna", "Ben"};
    const char* sets[2] = {"+-:*", "++--"};
    for (int game = 0; game < kGames; ++game) {
        const std::time_t t = 1672560000 + static_cast<std::time_t>(game) * 9000;
        std::tm utc{};
        ::gmtime_r(&t, &utc);
        const platform::WallClock clock{
            utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, 0};
        for (int p = 0; p < 2; ++p) {
            for (int i = 0; i < 4; ++i) {
                const char op = sets[p][i];
                const Task task = drawTask(op, 100, "N", random);
                history::Row r;
                r.game = history::gameId(clock, static_cast<std::uint64_t>(game));
                r.date = history::isoDate(clock);
                r.player = p + 1;
                r.task = i + 1;
                r.name = names[p];
                r.opponent = names[1 - p];
                r.maximum = 100;
                r.op = op;
                r.first = task.firstOperand;
                r.second = task.secondOperand;
                r.result = task.result;
                r.right = platform::randomStep(random) < 0.8;
                r.answered = true;
                r.answer = r.right ? task.result : task.result + 1;
                r.tenths = 45;
                out += history::encodeRow(r).bytes();
            }
        }
    }
    return out;
}

// The history in a folder of its own, made once and removed at the end.
struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vp-practice-bench-" + std::to_string(::getpid()));
    Folder() {
        std::filesystem::create_directories(path);
        std::ofstream(path / history::kHistoryFile, std::ios::binary) << generatedHistory();
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Makes the history's folder the current directory.
void historyFolder() {
    static const Folder folder;
    std::filesystem::current_path(folder.path);
}

GameState twoChildren(bool practice) {
    GameState g = bench::defaultState();
    g.playerCount = 2;
    g.playerNames = {"Anna", "Ben"};
    g.maxNumbers = {100, 100};
    g.settings.operationsPlayer1 = "+-:*";
    g.settings.operationsPlayer2 = "+-";
    g.practiceRounds = practice;
    return g;
}

void BM_HistoryBytesRead(benchmark::State& state) {
    historyFolder();
    bench::freshMachine();
    for (auto _ : state) {
        size_t bytes = 0;
        platform::Text why;
        platform::readGrowingFile(
            history::kHistoryFile, [&](std::string_view piece) { bytes += piece.size(); }, why);
        benchmark::DoNotOptimize(bytes);
        state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    }
}
BENCHMARK(BM_HistoryBytesRead)->Unit(benchmark::kMillisecond);

void BM_PracticeStartupRead(benchmark::State& state) {
    historyFolder();
    bench::freshMachine();
    for (auto _ : state) {
        HistoryPractice practice;
        practice.start();
        benchmark::DoNotOptimize(practice.due("Anna", 100));
    }
}
BENCHMARK(BM_PracticeStartupRead)->Unit(benchmark::kMillisecond);

// The field of a game: its tasks dealt (practice rounds' facts from the
// book read before), then drawn until it waits for the first key.
void fieldOf(benchmark::State& state, bool practice) {
    historyFolder();
    bench::freshMachine();
    HistoryPractice facts;
    facts.start();
    GameState g = twoChildren(practice);
    for (auto _ : state) {
        bench::freshMachine();
        dealTasks(g, facts);
        bench::untilItWaits([&] { runCalculationField(g); });
    }
    if (practice && !practiceRound(g)) state.SkipWithError("no practice round was dealt");
}

void BM_FieldNormalGame(benchmark::State& state) { fieldOf(state, false); }
BENCHMARK(BM_FieldNormalGame)->Unit(benchmark::kMicrosecond);
void BM_FieldPracticeRound(benchmark::State& state) { fieldOf(state, true); }
BENCHMARK(BM_FieldPracticeRound)->Unit(benchmark::kMicrosecond);

}  // namespace
