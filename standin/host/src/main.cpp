// ov-host: runs a project headless, as the engine does with the same flags.
//   ov-host --headless [--fixed-fps N] [--quit-after FRAMES] --path DIR [res://scene.tscn]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "ov_host/host.h"

int main(int argc, char** argv) {
    ov::host::Options options;
    options.echo = true;
    // The lines go out as the engine's do and are not kept: a long run would otherwise hold every one of them.
    options.keep_log = false;
    double fixed_fps = 0;
    int quit_after = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "Missing value for %s.\n", a.c_str());
                std::exit(1);
            }
            return argv[++i];
        };
        if (a == "--headless" || a == "--verbose" || a == "-v" || a == "--no-window" || a == "--debug" || a == "-d") {
            continue;
        } else if (a == "--path") {
            options.project_dir = value();
        } else if (a == "--fixed-fps") {
            fixed_fps = std::atof(value().c_str());
        } else if (a == "--quit-after") {
            quit_after = std::atoi(value().c_str());
        } else if (a == "--main-pack" || a == "--import" || a == "-e" || a == "--editor") {
            std::fprintf(stderr, "This host cannot %s.\n", a.c_str());
            return 1;
        } else if (a.starts_with("res://") || a.ends_with(".tscn")) {
            options.main_scene = a;
            if (!a.starts_with("res://")) options.main_scene.insert(0, "res://");
        } else if (a == "--") {
            break;
        } else {
            std::fprintf(stderr, "Unknown argument: %s\n", a.c_str());
            return 1;
        }
    }
    if (options.project_dir.empty()) options.project_dir = ".";
    ov::host::Host host(options);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frames = 0;
    while (!host.quit_requested() && (quit_after <= 0 || frames < quit_after)) {
        double delta;
        if (fixed_fps > 0) {
            delta = 1.0 / fixed_fps;
        } else {
            // Real time, paced to 60 frames a second.
            std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
            auto now = Clock::now();
            delta = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        host.step(delta);
        ++frames;
    }
    int code = host.exit_code();
    if (int errors = host.shutdown()) std::fprintf(stderr, "%d engine error(s) in this run.\n", errors);
    return code;
}
