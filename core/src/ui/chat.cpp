/*
 * Turns a submitted chat line into something to send, a notice or nothing, and prepares the texts
 * and colours of chat rows. Parsing picks the command from the line's prefix alone; resolving then
 * maps it to a route and, for a whisper, looks the name up through the caller's function. Nothing
 * is sent from here: the caller acts on the outcome. Row texts are cut to the label limit, and
 * styles come from one table indexed by channel number.
 */
#include "ui/chat.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "ui/bbcode.h"
#include "ui/unicode_text.h"

namespace ov {
namespace {

// The prefixes are ASCII and nothing outside ASCII lower-cases to their letters, so a match on the lower-cased
// line means the line itself starts with that many bytes of the prefix, in some letter case.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Cuts the line as typed, not its lower-cased copy, so the message keeps its letter case: "/TEAM
// Hi" gives "Hi".
std::string remainder(std::string_view trimmed, std::string_view prefix) {
    return std::string(trim_unicode(trimmed.substr(prefix.size())));
}

ChatCommand parse_whisper(std::string_view trimmed) {
    // At single blanks, at most three parts: "/w", the name, and the rest of the line.
    const auto first = trimmed.find(' ');
    // `first` is always found, because the matched prefix "/w " ends in a blank. "/w Bob" has no
    // second blank and gives the usage notice; "/w Bob hi all" gives "Bob" and "hi all". Two
    // blanks after "/w" give an empty name, which the resolver answers with a notice.
    const auto second = trimmed.find(' ', first + 1);
    if (second == std::string_view::npos) return ChatUsage{};
    return ChatWhisper{std::string(trimmed.substr(first + 1, second - first - 1)),
                       std::string(trim_unicode(trimmed.substr(second + 1)))};
}

}  // namespace

std::optional<ChatCommand> parse_chat_command(std::string_view submitted) {
    const std::string_view trimmed = trim_unicode(submitted);
    if (trimmed.empty()) return std::nullopt;
    const std::string lowered = lower_unicode(trimmed);
    // Each prefix includes its blank, so "/teams" is no team command. A bare "/team" has lost any
    // trailing blank to the trim and goes out as global text, slash included.
    if (starts_with(lowered, "/team ")) return ChatTeam{remainder(trimmed, "/team ")};
    if (starts_with(lowered, "/squad ")) return ChatSquad{remainder(trimmed, "/squad ")};
    if (starts_with(lowered, "/*arena ")) return ChatArena{remainder(trimmed, "/*arena ")};
    if (starts_with(lowered, "/w ")) return parse_whisper(trimmed);
    return ChatGlobal{std::string(trimmed)};
}

std::string not_online_text(std::string_view name) { return fmt::format("No player named '{}' is online.", name); }

ChatOutcome resolve_chat_command(const ChatCommand& command, const PlayerIdByName& player_id_by_name) {
    struct Visit {
        const PlayerIdByName& lookup;
        ChatOutcome operator()(const ChatGlobal& c) const { return ChatSend{ChatRoute::Global, c.text}; }
        ChatOutcome operator()(const ChatTeam& c) const { return ChatSend{ChatRoute::Team, c.text}; }
        ChatOutcome operator()(const ChatSquad& c) const { return ChatSend{ChatRoute::Squad, c.text}; }
        ChatOutcome operator()(const ChatArena& c) const { return ChatSend{ChatRoute::Arena, c.text}; }
        ChatOutcome operator()(const ChatWhisper& c) const {
            // An empty name or an unset lookup counts as nobody found, and the lookup is not
            // called.
            const std::optional<std::uint64_t> id = (c.name.empty() || !lookup) ? std::nullopt : lookup(c.name);
            if (!id) return ChatNotice{not_online_text(c.name)};
            // The sending method takes the engine's signed form, which carries every bit of the id.
            return ChatSend{ChatRoute::Private, c.text, static_cast<std::int64_t>(*id)};
        }
        ChatOutcome operator()(const ChatUsage&) const { return ChatNotice{std::string(kWhisperUsage)}; }
    };
    return std::visit(Visit{player_id_by_name}, command);
}

ChatOutcome plan_chat_submission(std::string_view submitted, const PlayerIdByName& player_id_by_name) {
    const auto command = parse_chat_command(submitted);
    if (!command) return ChatIgnored{};
    return resolve_chat_command(*command, player_id_by_name);
}

std::string line_shown_text(std::string_view text) {
    std::string out = shown_text(text);
    // Done before the caller appends anything: a NUL left in a sender's name would hide the colon
    // after it.
    std::erase(out, '\0');
    return out;
}

ChatRowText chat_row_text(std::string_view sender, std::string_view message) {
    return {.sender = line_shown_text(sender) + ":", .message = line_shown_text(message)};
}

std::size_t chat_row_shown_length(std::string_view sender, std::string_view message) {
    return shown_length(sender) + shown_length(message);
}

// Each channel goes to its byte value and back, so the result lies on a step of 1/255. The alpha
// passed in is dropped and the row is opaque.
Rgba chat_row_color(Rgba color) {
    const auto channel = [](float c) { return static_cast<float>(channel_byte(c)) / 255.0F; };
    return {channel(color.r), channel(color.g), channel(color.b), 1.0F};
}

ChatStyle chat_channel_style(std::uint8_t channel) {
    // The row order is the channel numbering: the other two overloads reach this table by variant
    // index and by position in `kChatChannelNames`, so all three must change together. Numbers
    // from 7 up get the local line's style.
    static constexpr std::array<ChatStyle, 7> kStyles{{
        {{1.0F, 1.0F, 1.0F, 1.0F}, false},   // Global
        {{1.0F, 0.0F, 1.0F, 1.0F}, false},   // Private
        {{0.0F, 1.0F, 0.0F, 1.0F}, false},   // Team
        {{0.0F, 0.68F, 1.0F, 1.0F}, false},  // Squad
        {{1.0F, 0.0F, 1.0F, 1.0F}, false},   // Arena
        {{1.0F, 0.5F, 0.0F, 1.0F}, true},    // War
        {{1.0F, 1.0F, 0.0F, 1.0F}, true},    // Staff
    }};
    if (channel < kStyles.size()) return kStyles[channel];
    return kLocalLineStyle;
}

ChatStyle chat_channel_style(const ChatChannel& channel) {
    return chat_channel_style(static_cast<std::uint8_t>(channel.index()));
}

ChatStyle chat_channel_style(std::string_view channel_name) {
    // Names must match exactly, letter case included; an unknown one falls through to the local
    // line's style.
    for (std::size_t i = 0; i < kChatChannelNames.size(); ++i)
        if (kChatChannelNames[i] == channel_name) return chat_channel_style(static_cast<std::uint8_t>(i));
    return kLocalLineStyle;
}

Rgba news_line_color(bool with_icon) {
    return with_icon ? Rgba{0.55F, 0.85F, 1.0F, 1.0F} : Rgba{1.0F, 1.0F, 0.35F, 1.0F};
}

// The flag is set with or without an icon, as in the War and Staff rows above.
ChatStyle news_line_style(bool with_icon) { return {news_line_color(with_icon), true}; }

std::string chat_sender_label(std::string_view name, std::uint64_t sender_id) {
    // A sender without a name still gets a distinct label: id 42 shows as "P42".
    if (name.empty()) return fmt::format("P{}", sender_id);
    return std::string(name);
}

}  // namespace ov
