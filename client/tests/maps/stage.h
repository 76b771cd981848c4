#pragma once
// The map scene of game/ in the stand-in engine, with the socket node and the client world under the root as the
// autoloads would be, a connected in-memory game link whose sent bytes the tests read, and the tests' driver that
// writes the world's state as the zone server's messages would.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime.h"
#include "ov_host/host.h"
#include "protocol/server_msg.h"

namespace ov::maps_test {

namespace h = ov::host;

inline constexpr const char* kSectorMap = "/root/Maps/SectorMap";
inline constexpr const char* kMapCanvas = "/root/Maps/SectorMap/MapCanvas";
inline constexpr const char* kGalaxyMap = "/root/Maps/GalaxyMap";
inline constexpr const char* kGalaxyCanvas = "/root/Maps/GalaxyMap/GalaxyCanvas";
inline constexpr std::int64_t kKeyM = 77, kKeyG = 71;

class Stage {
public:
    Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    h::Runtime& rt() { return host.runtime(); }
    h::Variant call(std::string_view path, std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call(path, method, std::move(args));
    }
    h::Variant drive(std::string_view method, std::vector<h::Variant> args = {});
    // A message of the zone server, encoded as the link delivers it, for the socket to take at the next frame.
    void server(const ServerMsg& msg);
    // Every client message the socket handed to the game link, encoded, in order.
    std::vector<std::vector<std::uint8_t>> sent();
    bool visible(std::string_view path) const { return host.get(path, "visible").as_bool(); }
    void frames(int count = 1) { host.step(1.0 / 60, count); }
    // A key press (and its release when `release`), delivered at the next frame.
    void key(std::int64_t keycode, bool release = true);
    // A held key's repeat, handed to the viewport at once.
    void echo(std::int64_t keycode);
    void click(h::Vector2 at, int button = 1) {
        host.click(at, button);
        frames();
    }
    // The draws of the canvas at `path` with `method` in the order they were made.
    std::vector<h::Draw> draws(std::string_view path, std::string_view method) const;
    // The texts drawn by draw_string, in order, and each with its position. (Keeping the draws themselves past the
    // shutdown would keep the font they name.)
    std::vector<std::string> texts(std::string_view path) const;
    struct Placed {
        std::string text;
        h::Vector2 at;
    };
    std::vector<Placed> placed_texts(std::string_view path) const;
    int finish() { return host.shutdown(); }

    h::Host host;
    h::Object* driver = nullptr;
    h::Object* links = nullptr;
};

inline float f32(const h::Variant& v) { return static_cast<float>(v.num()); }

}  // namespace ov::maps_test
