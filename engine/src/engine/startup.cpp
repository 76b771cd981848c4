#include "engine/startup.h"

#include <string>
#include <thread>

#include "engine/interface.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/raw.h"
#include "engine/registry.h"
#include "engine/shutdown.h"

namespace ov::engine {
namespace {

constexpr std::uint32_t kOldestVersion = 0x040500;

// Handed to the engine as the initialization record's user data.
struct StartupBlock {
    void* library;
    gd::MainLoopCallbacks hooks;
};

void nothing() {}

StartupBlock* g_block = nullptr;  // the one owner of the block handed to the engine
bool g_lower_levels = false;
bool g_lower_levels_ours = false;  // the engine began at Scene, so we ran the Core work ourselves
bool g_classes_registered = false;

// Asked by a pointer call before any Variant exists: in a double-precision engine a Variant is 40 bytes, not 24.
bool double_precision_engine() {
    void* os = detail::singleton("OS");
    void* has_feature = detail::method_bind<"OS", "has_feature", 3927539163>.get();
    detail::RawString tag("double");
    const void* args[] = {tag.get()};
    std::uint8_t answer = 0;
    gd::api().object_method_bind_ptrcall(has_feature, os, args, &answer);
    return answer != 0;
}

void core_work(StartupBlock& block) { gd::api().register_main_loop_callbacks(block.library, &block.hooks); }

void scene_work() {
    detail::load_method_binds();
    if (double_precision_engine()) {
        report_failure("start-up",
                       "this engine is built with double-precision floats; the library needs a "
                       "single-precision build and registers no classes");
        return;
    }
    g_classes_registered = detail::register_classes();
}

void initialize(void* userdata, std::uint32_t level) {
    auto& block = *static_cast<StartupBlock*>(userdata);
    try {
        switch (level) {
            case gd::kCore:
                g_lower_levels = true;
                g_lower_levels_ours = false;
                core_work(block);
                break;
            case gd::kServers:
                break;
            case gd::kScene:
                // An engine that starts the library at Scene still gets the Core and Servers work, once, first.
                if (!g_lower_levels) {
                    g_lower_levels = true;
                    g_lower_levels_ours = true;
                    core_work(block);
                }
                scene_work();
                break;
            case gd::kEditor:
                if (g_classes_registered) detail::load_documentation();
                break;
            default:
                break;
        }
    } catch (const std::exception& failure) {
        report_failure("start-up", failure.what());
    }
}

void core_shutdown() {
    g_lower_levels = false;
    g_lower_levels_ours = false;
    delete g_block;
    g_block = nullptr;
    detail::forget_engine();
}

void deinitialize(void*, std::uint32_t level) {
    try {
        if (level == gd::kScene) {
            // Threads stop and owners let go of their engine values before the classes and names go.
            detail::run_shutdown();
            if (g_classes_registered) detail::unregister_classes();
            g_classes_registered = false;
            detail::release_engine_values();
            // An engine that began at Scene ends there too: the Core work we did for it is undone here, or the
            // block would outlive the session.
            if (g_lower_levels_ours) core_shutdown();
        } else if (level == gd::kCore) {
            core_shutdown();
        }
    } catch (const std::exception& failure) {
        report_failure("shutdown", failure.what());
    }
}

}  // namespace

std::uint8_t enter(gd::GetProcAddress lookup, void* library, gd::Initialization* initialization) {
    if (lookup == nullptr || initialization == nullptr) return 0;
    auto print_error = reinterpret_cast<decltype(gd::Interface::print_error)>(lookup("print_error"));
    auto refuse = [&](const std::string& why) {
        if (print_error != nullptr) print_error(why.c_str(), "ov_library_init", __FILE__, __LINE__, 1);
        return std::uint8_t{0};
    };

    std::string_view missing;
    if (!gd::bind(lookup, missing))
        return refuse("this engine lacks " + std::string(missing) + ": the library needs Godot 4.5 or newer");
    gd::GodotVersion2 version{};
    gd::api().get_godot_version2(&version);
    if (version.hex < kOldestVersion)
        return refuse("the library needs Godot 4.5 or newer; this engine is " + std::to_string(version.major) + "." +
                      std::to_string(version.minor) + "." + std::to_string(version.patch));

    // A new engine session: nothing cached from an earlier one may be used.
    detail::forget_engine();
    gd::set_main_thread(std::this_thread::get_id());
    gd::set_library(library);

    delete g_block;  // from a session whose engine never shut the library down
    g_block = new StartupBlock{library, {&nothing, &nothing, &nothing}};
    *initialization = {gd::kScene, g_block, &initialize, &deinitialize};
    return 1;
}

}  // namespace ov::engine
