// ov-loopback: the account service and the zone server of a small galaxy, on 127.0.0.1, for running the client
// against. Prints the two base addresses on standard output, one per line, then serves until interrupted.
//
//     ov-loopback --port 0              both on free ports
//     ov-loopback --port 7000           account service on 7000, zone server on 7001
//     ov-loopback --port 7000 --zone-port 7100
//     ov-loopback --port 0 --spinup 0.05   warp gates spin up in 50 ms instead of 3 s
//     ov-loopback --port 0 --latency 0.05  each zone frame reaches the client 50 ms after it is sent
//     ov-loopback --port 0 --hostile 7 --hostile-seconds 60
//                                       a hostile zone server, seed 7, for 60 s after the first valid login
//     ov-loopback --port 0 --accounts FILE [--reset-accounts]
//                                       the accounts kept in FILE from one run to the next (emptied first)
#include <boost/asio/signal_set.hpp>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

#include "service.h"

namespace {

bool parse_port(std::string_view text, std::uint16_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parse_seconds(std::string_view text, float& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0.0F && out <= 3600.0F;
}

bool parse_seed(std::string_view text, std::uint64_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parse_long_seconds(std::string_view text, float& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0.0F && out <= 86400.0F;
}

int usage() {
    std::fputs(
        "usage: ov-loopback --port N [--zone-port M] [--spinup SECONDS] [--latency SECONDS] [--hostile SEED "
        "[--hostile-seconds S]]"
        " [--accounts FILE [--reset-accounts]]   (N = 0 picks free ports)\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ov::loopback::ServiceOptions options;
    bool have_port = false, have_zone_port = false;
    std::optional<float> hostile_seconds;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--port" || arg == "--zone-port") && i + 1 < argc) {
            std::uint16_t port = 0;
            if (!parse_port(argv[++i], port)) return usage();
            if (arg == "--port") {
                options.account_port = port;
                have_port = true;
            } else {
                options.zone_port = port;
                have_zone_port = true;
            }
        } else if (arg == "--spinup" && i + 1 < argc) {
            if (!parse_seconds(argv[++i], options.spinup_seconds)) return usage();
        } else if (arg == "--latency" && i + 1 < argc) {
            if (!parse_seconds(argv[++i], options.latency_seconds)) return usage();
        } else if (arg == "--hostile" && i + 1 < argc) {
            if (!options.hostile) options.hostile.emplace();
            if (!parse_seed(argv[++i], options.hostile->seed)) return usage();
        } else if (arg == "--hostile-seconds" && i + 1 < argc) {
            hostile_seconds = 0.0F;
            if (!parse_long_seconds(argv[++i], *hostile_seconds)) return usage();
        } else if (arg == "--accounts" && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.account_store = argv[++i];
        } else if (arg == "--reset-accounts") {
            options.reset_accounts = true;
        } else {
            return usage();
        }
    }
    if (options.reset_accounts && !options.account_store) return usage();
    if (!have_port) return usage();
    if (hostile_seconds) {
        if (!options.hostile) return usage();
        options.hostile->seconds = *hostile_seconds;
    }
    if (!have_zone_port && options.account_port != 0) {
        if (options.account_port == 65535) return usage();
        options.zone_port = static_cast<std::uint16_t>(options.account_port + 1);
    }
    try {
        ov::loopback::Service service(options);
        // Taken before the addresses are out, so that whoever read them can always stop the program cleanly.
        boost::asio::signal_set signals(service.io(), SIGINT, SIGTERM);
        signals.async_wait([&](const boost::system::error_code&, int) { service.stop(); });
        service.start();
        std::printf("OV_AUTHD_BASE_URL=%s\nOV_ZONED_BASE_URL=%s\n", service.account_base_url().c_str(),
                    service.zone_base_url().c_str());
        std::fflush(stdout);
        service.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ov-loopback: %s\n", e.what());
        return 1;
    }
    return 0;
}
