// The whole client in the stand-in engine (the game's autoloads, its main scene with the interface, both maps)
// fed hostile server messages in any order of session events: links that open, connect and drop, account events,
// frames that are junk or well-formed with hostile values, the maps opened and closed. After each input a good
// message on a fresh link must be applied, and no engine call may have failed: a failed call prints an engine
// error, which the host counts.
//
// One host lives for the whole run: the engine, too, keeps one process for a session. Each input begins in an
// ordinary zone with the maps closed, as a new zone entry does, and the input puts the client back there before it
// returns: what it made in the world goes within the input, so that a leak check after each input (asked for with
// -detect_leaks=1) sees an input that leaves nothing behind, and no zone an earlier input gave carries into the next.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime.h"
#include "hostile.h"
#include "ov_host/host.h"
#include "protocol/server_msg.h"

namespace {

namespace h = ov::host;
using ov::hostile::Source;

constexpr std::int64_t kKeyM = 77;  // open_map: the sector map
constexpr std::int64_t kKeyG = 71;  // the galaxy map

std::unique_ptr<h::Host> g_host;
std::uint64_t g_probe_zone = 1'000'000;

// The account service's own error reports are printed as engine errors on purpose; nothing else may be.
int unexpected_errors() {
    int n = 0;
    for (const auto& line : g_host->errors_text()) n += line.find("auth error: ") == std::string::npos ? 1 : 0;
    return n;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "client_frames: %s\n", why.c_str());
    for (const auto& line : g_host->errors_text()) std::fprintf(stderr, "  engine error: %s\n", line.c_str());
    std::abort();
}

h::Variant drive(std::string_view method, std::vector<h::Variant> args = {}) {
    return g_host->call("/root/Driver", method, std::move(args));
}

std::vector<std::uint8_t> encode(const ov::ServerMsg& msg) {
    ov::WireWriter out;
    ov::encode_server_msg(msg, out);
    return std::move(out).take();
}

void frame(const std::vector<std::uint8_t>& bytes) {
    if (drive("link_count").as_int() == 0) return;
    drive("push_frame", {std::int64_t{-1}, h::Packed<std::uint8_t>(bytes)});
}

// A new link that has connected, taken with the frames pushed after it in the next frame; the links it replaced are
// forgotten.
void fresh_link() {
    drive("open_link", {std::string("ws://zone.test/ws/game"), std::string("tok")});
    drive("forget_links");
    drive("push_connected", {std::int64_t{-1}});
}

void toggle_map(std::int64_t key) {
    g_host->key(key, true);
    g_host->step();
    g_host->key(key, false);
    g_host->step();
}

// Where every input begins, as a new zone entry leaves the client: a fresh link (its Connected clears the world),
// the pilot logged in on it and an ordinary zone, all taken in one frame, with both maps closed. Nothing an earlier
// input put in the world (a zone of any size, ships, effects) carries into the next. The zone's security snapshot,
// with an id no earlier one had, is the good message that must be applied after an input.
void start_over() {
    for (const char* map : {"/root/Maps/SectorMap", "/root/Maps/GalaxyMap"})
        if (g_host->call(map, "is_open").as_bool()) g_host->call(map, "toggle");
    fresh_link();
    frame(encode(ov::ServerMsg(ov::server_msg::LoginOk{.player_id = 1, .timestamp = 0})));
    frame(encode(ov::ServerMsg(ov::server_msg::ZoneData{
        .zone_id = 1, .max_x = 5000, .max_y = 5000, .sector_width = 1000, .sector_height = 1000})));
    ov::server_msg::SecuritySnapshot security;
    security.zone_id = ++g_probe_zone;
    frame(encode(ov::ServerMsg(security)));
    g_host->step();
    if (drive("peek", {std::string("security_zone_id")}).as_int() != static_cast<std::int64_t>(g_probe_zone))
        fail("the good message after the input was not applied");
}

std::string hostile_json(Source& in) {
    std::string text = ov::hostile::text(in);
    std::string escaped;
    for (char c : text) {
        if (c == '"' || c == '\\') escaped += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        escaped += c;
    }
    switch (in.below(4)) {
        case 0:
            return "{\"type\":\"" + escaped + "\",\"payload\":{}}";
        case 1:
            return "{\"players\":[{\"player_id\":-1,\"name\":\"" + escaped + "\",\"zone_id\":1e400}]}";
        case 2:
            return escaped;
        default: {
            const auto bytes = in.raw(64);
            return {bytes.begin(), bytes.end()};
        }
    }
}

void one_step(Source& in) {
    static const char* const kAuthEvents[] = {"LoginFailed", "LoginForbidden",   "ZoneToken",    "ZoneTokenDenied",
                                              "Error",       "PlayerLeftGalaxy", "LoginFinished"};
    static const char* const kStreamEvents[] = {"PresenceSnapshot", "PlayerEnteredGalaxy", "PlayerLeftGalaxy",
                                                "PlayerChangedZone", "CrossZone"};
    in.new_message();
    switch (in.below(16)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5: {  // a well-formed message of any kind, hostile values
            ov::ServerMsg msg;
            ov::hostile::fill(in, msg);
            frame(encode(msg));
            break;
        }
        case 6:
            frame(in.raw(48));
            break;  // junk
        case 7:
            g_host->step(1.0 / 60, 1 + static_cast<int>(in.below(3)));
            break;
        case 8:
            drive("push_connected", {std::int64_t{-1}});
            break;
        case 9:
            drive("push_disconnected",
                  {std::int64_t{-1}, static_cast<std::int64_t>(in.below(6)), ov::hostile::text(in)});
            break;
        case 10:
            drive("open_link", {ov::hostile::text(in), ov::hostile::text(in)});
            break;
        case 11:
            drive("auth_event", {std::string(kAuthEvents[in.below(std::size(kAuthEvents))]), ov::hostile::text(in),
                                 ov::hostile::integer<std::int64_t>(in)});
            break;
        case 12:
            drive("auth_stream_event",
                  {std::string(kStreamEvents[in.below(std::size(kStreamEvents))]), hostile_json(in)});
            break;
        case 13:
            toggle_map(in.byte() & 1 ? kKeyM : kKeyG);
            break;
        case 14: {  // in game: logged in on this link, the zone known
            frame(encode(ov::ServerMsg(ov::server_msg::LoginOk{.player_id = 1 + in.below(4), .timestamp = 0})));
            ov::server_msg::ZoneData zone;
            ov::hostile::fill(in, zone);
            frame(encode(ov::ServerMsg(std::move(zone))));
            break;
        }
        default: {  // a ship of our own in the world, and a snapshot around it
            ov::server_msg::WorldSnapshot snapshot;
            ov::hostile::fill(in, snapshot);
            frame(encode(ov::ServerMsg(std::move(snapshot))));
            break;
        }
    }
}

// Leaks are looked for once, at exit, unless the command line asks otherwise. For most inputs the counts of
// allocations and frees differ without a leak: the stand-in engine keeps every name it is given (each node made
// without one gets a new one), and the client keeps what a later input replaces (the chat log's rows up to its
// limit, the counts of warnings held back). The fuzzer's check after such an input runs it again and scans the
// whole heap, which cost more than the input itself.
void leak_checks_at_exit(int* argc, char*** argv) {
    static std::vector<char*> args(*argv, *argv + *argc);
    for (const char* arg : args)
        if (std::string_view(arg).starts_with("-detect_leaks=")) return;
    static char flag[] = "-detect_leaks=0";
    args.insert(args.begin() + 1, flag);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    leak_checks_at_exit(argc, argv);
    g_host = std::make_unique<h::Host>(h::Options{
        .project_dir = OV_GAME_DIR, .library = OV_FUZZ_CLIENT_LIB, .echo = std::getenv("OV_HOST_ECHO") != nullptr});
    if (!g_host->started()) fail("the host did not start the client");
    // The library's statics go at exit before this file's: shut the engine down first, as the engine does
    // before it unloads a library.
    std::atexit([] { g_host->shutdown(); });
    h::Runtime& rt = g_host->runtime();
    h::Object* driver = h::instantiate_class(rt, "WorldDriver");
    driver->node->name = h::StringName(std::string("Driver"));
    h::add_child(rt, g_host->node("/root"), driver);
    h::Variant maps = h::load_resource(rt, "res://scenes/ui/maps.tscn");
    h::add_child(rt, g_host->node("/root"), h::instantiate_scene(rt, maps.object()));
    g_host->step();
    start_over();
    if (unexpected_errors() != 0) fail("errors while starting");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Source in(data, size);
    for (int steps = 0; steps < 48 && !in.empty(); ++steps) one_step(in);
    // A transfer the input ordered is carried out first (its new link replaces any opened before it is performed),
    // so the next zone's link is opened after that.
    g_host->step(1.0 / 60, 3);
    if (unexpected_errors() != 0) fail("an engine call failed");
    start_over();
    if (unexpected_errors() != 0) fail("an engine call failed");
    g_host->clear_log();
    return 0;
}
