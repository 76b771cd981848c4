#include "hostile.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "common/fields.h"
#include "common/log.h"
#include "common/utf8.h"
#include "protocol/snapshot.h"
#include "protocol/wire_codec.h"
#include "zone.h"

namespace ov::loopback {

namespace {

constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;
constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
// A new link is left alone this long, so that its normal entry lands before the stream goes on.
constexpr float kQuietAfterEntry = 1.0F;
template <class T>
constexpr std::size_t kinds_of() {
    return std::variant_size_v<variant_base_t<T>>;
}

const std::size_t kZoneTransferKind = ServerMsg(server_msg::ZoneTransfer{}).index();

// Texts that no well-behaved server sends: every one decodes but the invalid UTF-8, which costs its frame.
const std::array<std::string_view, 28> kHostileTexts{
    std::string_view("\xff\xfe\xfd", 3),
    std::string_view("hull\xc3\x28", 6),
    std::string_view("\xed\xa0\x80lone surrogate", 17),
    std::string_view("\xc0\xafoverlong", 10),
    std::string_view("cut\xe2\x82", 5),
    std::string_view("nul\0inside", 10),
    "\x1b[31mred\x1b[0m",
    "line\nbreak\r\nand\ttab",
    "\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x7f",
    "{}{:>99999}{0}{",
    "%s%n%x%p",
    "[b]bold[/b][color=red]red[/color][url=x]link[/url][img]res://icon.svg[/img]",
    "\u202egnp.exe",
    "\u200b\u200d\ufeff",
    "\U0001F680\U0001F4A5",
    "Stra\u00dfe \u0130stanbul",
    " ",
    "..",
    "../../etc/passwd",
    "res://scenes/ui/main_menu.tscn",
    "human_scout\n",
    "HUMAN_SCOUT",
    // Combining marks with nothing to sit on, after a zero-width space, a space, a tab and a no-break space: a
    // wrapping label that breaks its line there loses the line in the engine.
    "\U0001D5FC\u200B\u0333\u80A3",
    "\uFF2B\u1AFF\r\u1AD6M",      // a mark of a newer Unicode than the client's tables, after a carriage return
    "A\u2002\u200D \U000E0020B",  // a joiner and a tag character after spaces
    "wing \u0301tail\t\u20DDgate\u00A0\uFE0F wing \u0301tail\t\u20DDgate\u00A0\uFE0F wing \u0301tail",
    // Noncharacters, a soft hyphen, a character beyond the first plane.
    "79\ub16c\u4cc0\u00ac\uffff",
    "%G\u00ad\u6620"
    "7\U0001F680",
};

// Ranges of code points that random texts are drawn from: letters of several scripts and planes, combining marks,
// spaces and joiners, bidirectional controls, noncharacters, private use, controls.
constexpr std::array<std::pair<char32_t, char32_t>, 14> kCodePoints{{{0x20, 0x7E},
                                                                     {0xA0, 0xFF},
                                                                     {0x300, 0x36F},
                                                                     {0x590, 0x6FF},
                                                                     {0x1AB0, 0x1AFF},
                                                                     {0x2000, 0x202F},
                                                                     {0x2060, 0x206F},
                                                                     {0x4E00, 0x9FFF},
                                                                     {0xAC00, 0xD7A3},
                                                                     {0xE000, 0xF8FF},
                                                                     {0xFDD0, 0xFDEF},
                                                                     {0xFE00, 0xFFFF},
                                                                     {0x10000, 0x1FFFF},
                                                                     {0x1, 0x1F}}};

}  // namespace

// Fills any described value with hostile values, walking its field list as the codec does.
struct HostileMessages::Filler {
    HostileMessages& h;
    int depth = 0;

    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : h.rng_() % n; }
    bool chance(unsigned percent) { return below(100) < percent; }

    std::uint64_t id() {
        const auto roll = below(100);
        if (roll < 30) return h.pilot_;
        if (roll < 55) return h.ids_[below(h.ids_.size())];
        if (roll < 80) {
            constexpr std::array<std::uint64_t, 8> edges{
                0, 1, kTwo63, kTwo63 - 1, kTwo63 + 1, kMax64, std::uint64_t{1} << 52, std::uint64_t{1} << 32};
            return edges[below(edges.size())];
        }
        return h.rng_();
    }

    std::uint32_t u32() {
        const auto roll = below(100);
        if (roll < 20) {
            constexpr std::array<std::uint32_t, 5> edges{0, 1, 1u << 31, 0xFFFFFFFFu, 0xFFFFFFFEu};
            return edges[below(edges.size())];
        }
        if (roll < 70) return static_cast<std::uint32_t>(below(17));
        return static_cast<std::uint32_t>(h.rng_());
    }

    std::uint8_t u8() {
        if (chance(30)) {
            constexpr std::array<std::uint8_t, 5> edges{0, 1, 2, 254, 255};
            return edges[below(edges.size())];
        }
        return static_cast<std::uint8_t>(h.rng_());
    }

    template <class I>
    I signed_int() {
        const auto roll = below(100);
        if (roll < 30) {
            const std::array<I, 5> edges{0, -1, 1, std::numeric_limits<I>::min(), std::numeric_limits<I>::max()};
            return edges[below(edges.size())];
        }
        if (roll < 70) return static_cast<I>(static_cast<std::int64_t>(below(2001)) - 1000);
        return static_cast<I>(h.rng_());
    }

    float real() {
        if (chance(25)) {
            constexpr std::array<float, 11> edges{std::numeric_limits<float>::quiet_NaN(),
                                                  -std::numeric_limits<float>::quiet_NaN(),
                                                  std::numeric_limits<float>::infinity(),
                                                  -std::numeric_limits<float>::infinity(),
                                                  -0.0F,
                                                  std::numeric_limits<float>::max(),
                                                  std::numeric_limits<float>::lowest(),
                                                  std::numeric_limits<float>::denorm_min(),
                                                  1e30F,
                                                  -1e30F,
                                                  16777217.0F};
            return edges[below(edges.size())];
        }
        return std::uniform_real_distribution<float>(-1000.0F, 15000.0F)(h.rng_);
    }

    std::string text(std::string_view field) {
        // An address the client would connect to never leaves this machine.
        if (field.find("url") != std::string_view::npos) return h.urls_[below(h.urls_.size())];
        const auto roll = below(100);
        if (roll < 35) return h.defs_[below(h.defs_.size())];
        if (roll < 47) return h.pilot_name_;
        if (roll < 57) return fmt::format("unknown_{}", below(6));
        if (roll < 60) {
            // An unknown definition id that is not UTF-8.
            std::string bad = h.defs_[below(h.defs_.size())];
            bad.insert(below(bad.size() + 1), 1, static_cast<char>(0x80 + below(0x80)));
            return bad;
        }
        if (roll < 75) return std::string(kHostileTexts[below(kHostileTexts.size())]);
        if (roll < 79) {
            // Long, and many bytes a character: a cut at a byte count lands inside one.
            std::string out;
            const std::size_t n = 200 + below(3000);
            for (std::size_t i = 0; i < n; ++i) out += chance(50) ? "\u00e9" : (chance(50) ? "\u4e2d" : "x");
            return out;
        }
        if (roll < 83) {
            // Code points drawn from anywhere, as valid UTF-8; now and then long enough to wrap.
            std::string out;
            const std::size_t n = chance(20) ? 100 + below(300) : 1 + below(40);
            for (std::size_t i = 0; i < n; ++i) {
                const auto [first, last] = kCodePoints[below(kCodePoints.size())];
                append_utf8(out, static_cast<char32_t>(first + below(last - first + 1)));
            }
            return out;
        }
        if (roll < 88) return {};
        std::string out(1 + below(20), ' ');
        for (char& c : out) c = static_cast<char>(0x20 + below(0x5F));
        return out;
    }

    std::size_t count() {
        if (depth >= 3) return below(2);
        if (depth >= 1) return below(4);
        if (chance(5)) return below(48);
        return below(7);
    }

    std::vector<std::uint8_t> snapshot_bytes() {
        const auto roll = below(100);
        if (roll < 15) {
            std::vector<std::uint8_t> junk(below(64));
            for (auto& b : junk) b = static_cast<std::uint8_t>(h.rng_());
            return junk;
        }
        World world;
        fill(world);
        std::vector<std::uint8_t> bytes = encode_world_snapshot(world);
        if (roll < 35 && !bytes.empty()) bytes.resize(below(bytes.size()));  // cut short
        return bytes;
    }

    template <class V, std::size_t I>
    static void fill_alternative(Filler& f, V& v) {
        f.fill(v.template emplace<I>());
    }

    template <class V, class Base>
    struct Alternatives;
    template <class V, class... Ts>
    struct Alternatives<V, std::variant<Ts...>> {
        using Fn = void (*)(Filler&, V&);
        static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<Fn, sizeof...(Ts)>{&fill_alternative<V, I>...};
        }
        (std::index_sequence_for<Ts...>{});
    };

    template <class V>
    void fill_kind(V& v, std::size_t kind) {
        Alternatives<V, variant_base_t<V>>::table[kind](*this, v);
    }

    template <class T>
    void fill(T& v, std::string_view field = {}) {
        if constexpr (std::is_same_v<T, bool>) {
            v = chance(50);
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            v = u8();
        } else if constexpr (std::is_same_v<T, std::int8_t>) {
            v = static_cast<std::int8_t>(u8());
        } else if constexpr (std::is_same_v<T, std::uint32_t>) {
            v = u32();
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
            v = id();
        } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
            v = signed_int<T>();
        } else if constexpr (std::is_same_v<T, float>) {
            v = real();
        } else if constexpr (std::is_same_v<T, std::string>) {
            v = text(field);
        } else if constexpr (NamedEnum<T>) {
            v = static_cast<T>(below(enum_count<T>));
        } else if constexpr (wire::is_optional<T>::value) {
            if (chance(50))
                fill(v.emplace(), field);
            else
                v.reset();
        } else if constexpr (wire::is_vector<T>::value) {
            if constexpr (std::is_same_v<typename T::value_type, std::uint8_t>) {
                v = snapshot_bytes();
            } else {
                const std::size_t n = count();
                ++depth;
                v.clear();
                v.resize(n);
                for (auto& e : v) fill(e, field);
                --depth;
            }
        } else if constexpr (wire::is_std_array<T>::value) {
            for (auto& e : v) fill(e, field);
        } else if constexpr (wire::is_tuple_like<T>::value) {
            std::apply([&](auto&... e) { (fill(e, field), ...); }, v);
        } else if constexpr (wire::is_map<T>::value) {
            const std::size_t n = count();
            ++depth;
            v.clear();
            for (std::size_t i = 0; i < n; ++i) {
                typename T::key_type k{};
                typename T::mapped_type m{};
                fill(k, field);
                fill(m, field);
                v.insert_or_assign(std::move(k), std::move(m));
            }
            --depth;
        } else if constexpr (VariantLike<T>) {
            fill_kind(v, below(kinds_of<T>()));
        } else if constexpr (Described<T>) {
            std::size_t i = 0;
            std::apply([&](auto&... f) { (fill(f, field_names<T>[i++]), ...); }, v.ov_fields());
        } else {
            static_assert(wire::always_false<T>, "no hostile value for this type");
        }
    }
};

HostileMessages::HostileMessages(std::uint64_t seed, std::uint64_t pilot, std::string pilot_name,
                                 const Registry& registry, std::string zone_url)
    : rng_(seed), pilot_(pilot), pilot_name_(std::move(pilot_name)) {
    for (int i = 0; i < 12; ++i) ids_.push_back(1 + rng_() % 300000);
    ids_.push_back(pilot + 1);
    const auto add = [&](const auto& table) {
        for (const auto& [id, def] : table) defs_.push_back(id);
    };
    add(registry.ships());
    add(registry.guns());
    add(registry.missiles());
    add(registry.shields());
    add(registry.capacitors());
    add(registry.generators());
    add(registry.specials());
    add(registry.stations());
    add(registry.trade_goods());
    add(registry.asteroids());
    std::sort(defs_.begin(), defs_.end());  // the tables' order is not the seed's
    urls_ = {zone_url, "ws://127.0.0.1:1/ws/game", "", "not a url", "ws://127.0.0.1:0/", zone_url + "?x=\x01"};
}

ServerMsg HostileMessages::make(std::size_t kind) {
    ServerMsg msg;
    Filler{*this}.fill_kind(msg, kind);
    return msg;
}

ServerMsg HostileMessages::next() {
    Filler f{*this};
    if (last_ && f.chance(8)) return *last_;  // spawned twice, removed twice, docked twice
    std::size_t kind = f.below(kinds_of<ServerMsg>() - 1);
    if (kind >= kZoneTransferKind) ++kind;
    last_ = make(kind);
    return *last_;
}

ServerMsg HostileMessages::transfer() {
    Filler f{*this};
    return server_msg::ZoneTransfer{.player_id = pilot_,
                                    .zone_id = f.chance(50) ? 300 : f.id(),
                                    .ws_url = urls_[f.below(urls_.size())],
                                    .token = f.text("token")};
}

struct HostileStream::Linked {
    std::shared_ptr<Link> link;
    std::uint64_t pilot = 0;
    Zone* zone = nullptr;
    float quiet = kQuietAfterEntry;
    HostileMessages messages;
};

HostileStream::HostileStream(HostileOptions options, const Registry& registry, std::string zone_url)
    : options_(options), registry_(registry), zone_url_(std::move(zone_url)), schedule_(options.seed ^ 0x5eed) {
    // The first burst and the first drop come early, so that even a run of a few seconds has both.
    next_burst_ = std::uniform_real_distribution<float>(1.2F, 2.0F)(schedule_);
    next_drop_ = std::uniform_real_distribution<float>(2.2F, 3.2F)(schedule_);
    log_info("[hostile] seed {}, {:.0f} s of hostile messages after each valid login", options_.seed, options_.seconds);
}

HostileStream::~HostileStream() = default;

namespace {

ServerMsg over_line(std::uint64_t seed) {
    return server_msg::Chat{
        .pilot_id = 0, .channel = chat_channel::Global{}, .message = fmt::format("{}{}", kHostileOverLine, seed)};
}

}  // namespace

void HostileStream::entered(const std::shared_ptr<Link>& link, std::uint64_t pilot, Zone& zone) {
    // A link that was on its way out when the stream ended may have lost the line: every later entry has it too.
    if (over_) return link->send(over_line(options_.seed));
    const Player* rec = zone.world().player(pilot);
    // Each entry has a seed of its own, drawn from the run's.
    const std::uint64_t seed = options_.seed * 0x9E3779B97F4A7C15ULL + ++entries_;
    linked_.push_back(std::make_unique<Linked>(
        Linked{.link = link,
               .pilot = pilot,
               .zone = &zone,
               .messages = HostileMessages(seed, pilot, rec ? rec->name : "", registry_, zone_url_)}));
}

void HostileStream::left(const Link* link) {
    std::erase_if(linked_, [&](const auto& l) { return l->link.get() == link; });
}

void HostileStream::step(float dt) {
    if (over_ || linked_.empty()) return;
    elapsed_ += dt;
    if (elapsed_ >= options_.seconds) return end_stream();
    for (auto& l : linked_) l->quiet -= dt;
    // A burst or a drop that falls due while every link is still quiet waits for one that is not.
    const bool active = std::any_of(linked_.begin(), linked_.end(), [](const auto& l) { return l->quiet <= 0; });
    const bool burst = active && elapsed_ >= next_burst_;
    const bool drop = active && elapsed_ >= next_drop_;
    if (burst) next_burst_ = elapsed_ + std::uniform_real_distribution<float>(6.0F, 14.0F)(schedule_);
    if (drop) next_drop_ = elapsed_ + std::uniform_real_distribution<float>(8.0F, 16.0F)(schedule_);
    std::vector<std::shared_ptr<Link>> dropped;
    for (auto& l : linked_) {
        if (l->quiet > 0) continue;
        auto& rng = l->messages.rng();
        const std::size_t n = burst ? kHostileBurst : rng() % 13;
        for (std::size_t i = 0; i < n; ++i) l->link->send(l->messages.next());
        sent_ += n;
        if (burst) log_info("[hostile] a burst of {} messages to pilot {}", n, l->pilot);
        // The zone's own entry again, mid-flight.
        if (rng() % 200 == 0)
            for (const ServerMsg& m : l->zone->entry_messages(l->pilot)) l->link->send(m);
        if (!drop) continue;
        if (rng() % 3 == 0) {
            log_info("[hostile] pilot {} is sent away to a zone that will not take it", l->pilot);
            l->link->send(l->messages.transfer());
        } else {
            log_info("[hostile] dropping the link of pilot {}", l->pilot);
            dropped.push_back(l->link);
        }
    }
    // A dropped link is done with at once: its time no longer counts, and the end of the stream is not sent to it.
    for (const auto& link : dropped) {
        left(link.get());
        link->close();
    }
}

void HostileStream::end_stream() {
    over_ = true;
    log_info("[hostile] over after {:.1f} s and {} messages; the zone is normal again (seed {})", elapsed_, sent_,
             options_.seed);
    for (auto& l : linked_) {
        l->zone->reenter(l->pilot);
        l->link->send(over_line(options_.seed));
    }
    linked_.clear();
}

}  // namespace ov::loopback
