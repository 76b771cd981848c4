// The game against a hostile zone server: the scenario "hostile" in the scenario runner, against ov-loopback's
// hostile mode for a few seconds of its stream. Every failure names the seed.
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game.h"

namespace ov::soak_test {
namespace {

namespace fs = std::filesystem;

struct Played {
    std::vector<std::string> results;  // the runner's TEST_ lines
    std::vector<std::string> lines;    // its own progress lines
    std::vector<std::string> errors;
    bool quit = false;
    int exit_code = -1;
};

Played play_hostile(std::uint64_t seed, int seconds) {
    Played out;
    Loopback services({}, 0.05F, {"--hostile", std::to_string(seed), "--hostile-seconds", std::to_string(seconds)});
    if (!services.running()) return out;
    const fs::path config = fs::temp_directory_path() / fmt::format("ov-hostile-{}-{}.json", ::getpid(), seed);
    std::ofstream(config) << fmt::format(
        R"({{"test_id": "hostile", "scenario_id": "hostile", "role": "actor", "username": "hostile{}",)"
        R"( "password": "loopback-pilot", "zone_id": 200}})",
        seed);
    ::setenv("OV_E2E_CONFIG", config.c_str(), 1);
    {
        Game game(services.accounts(), services.zones(), "res://scenes/e2e/scenario_runner.tscn");
        if (game.host->started()) {
            // The run's lines are taken a second at a time: the stream's warnings would otherwise pile up in the
            // host's log, and count against the memory the scenario measures.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + 120);
            while (!game.host->quit_requested() && std::chrono::steady_clock::now() < limit) {
                game.frames_until([&] { return game.host->quit_requested(); }, 1s);
                for (const std::string& line : game.host->prints()) {
                    if (line.starts_with("TEST_")) out.results.push_back(line);
                    if (line.starts_with("[e2e] hostile")) out.lines.push_back(line);
                }
                for (const std::string& error : game.unexpected_errors()) out.errors.push_back(error);
                game.host->clear_log();
            }
            out.quit = game.host->quit_requested();
            out.exit_code = game.host->exit_code();
            if (game.host->shutdown() != 0)
                for (const std::string& error : game.host->errors_text()) out.errors.push_back(error);
        }
    }
    ::unsetenv("OV_E2E_CONFIG");
    fs::remove(config);
    return out;
}

TEST(Hostile, AfterTheStreamTheNormalRoadWorks) {
    // OV_HOSTILE_SEED chooses another stream, to play a failure found elsewhere again.
    const char* chosen = std::getenv("OV_HOSTILE_SEED");
    const std::uint64_t seed = chosen != nullptr ? std::strtoull(chosen, nullptr, 10) : 1;
    const Played run = play_hostile(seed, 5);
    std::string shown;
    for (const std::string& line : run.lines) shown += line + "\n";
    EXPECT_TRUE(run.quit) << "seed " << seed << "\n" << shown;
    EXPECT_EQ(run.exit_code, 0) << "seed " << seed << "\n" << shown;
    EXPECT_EQ(run.results, std::vector<std::string>{"TEST_PASS:hostile"}) << "seed " << seed << "\n" << shown;
    EXPECT_EQ(run.errors, std::vector<std::string>{}) << "seed " << seed;
    std::fputs(shown.c_str(), stdout);
}

}  // namespace
}  // namespace ov::soak_test
