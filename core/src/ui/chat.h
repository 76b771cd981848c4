#pragma once
// The chat log's rules: what a submitted line means, and how a line of the log is written.
//
// The chat log widget is a shell over these: on submit it calls `plan_chat_submission`, then does what the outcome
// says (call the socket's send method of the route, or add the notice line) and closes the input in every case.
// A row of the log shows `chat_row_text` in `chat_row_color`.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/records.h"
#include "ui/color.h"

namespace ov {

// --- Commands -----------------------------------------------------------------------------------------------------

struct ChatGlobal {
    std::string text;
    friend bool operator==(const ChatGlobal&, const ChatGlobal&) = default;
};
struct ChatTeam {
    std::string text;
    friend bool operator==(const ChatTeam&, const ChatTeam&) = default;
};
struct ChatSquad {
    std::string text;
    friend bool operator==(const ChatSquad&, const ChatSquad&) = default;
};
struct ChatArena {
    std::string text;
    friend bool operator==(const ChatArena&, const ChatArena&) = default;
};
// "/w name message": the name exactly as typed (it may be empty: "/w  Bob hi").
struct ChatWhisper {
    std::string name, text;
    friend bool operator==(const ChatWhisper&, const ChatWhisper&) = default;
};
// "/w" with too few parts.
struct ChatUsage {
    friend bool operator==(const ChatUsage&, const ChatUsage&) = default;
};
using ChatCommand = std::variant<ChatGlobal, ChatTeam, ChatSquad, ChatArena, ChatWhisper, ChatUsage>;

// The command of a submitted line, or none when only white space was typed. Prefixes ("/team ", "/squad ",
// "/*arena ", "/w ") are matched on the lower-cased trimmed line; what follows keeps its case.
std::optional<ChatCommand> parse_chat_command(std::string_view submitted);

// --- What a submission does ---------------------------------------------------------------------------------------

enum class ChatRoute : std::uint8_t { Global, Team, Squad, Arena, Private };

// Hand `text` to the socket's send method of `route`; `target_id` is the player for Private.
struct ChatSend {
    ChatRoute route = ChatRoute::Global;
    std::string text;
    std::int64_t target_id = -1;
    friend bool operator==(const ChatSend&, const ChatSend&) = default;
};
// Show `text` as a "HOST" line in `kChatNoticeColor`, bold.
struct ChatNotice {
    std::string text;
    friend bool operator==(const ChatNotice&, const ChatNotice&) = default;
};
// Nothing to send or show (a blank line).
struct ChatIgnored {
    friend bool operator==(const ChatIgnored&, const ChatIgnored&) = default;
};
using ChatOutcome = std::variant<ChatIgnored, ChatSend, ChatNotice>;

// The world's player lookup by name (case-insensitive), none when nobody has that name. An empty function stands
// for an absent world.
using PlayerIdByName = std::function<std::optional<std::uint64_t>(std::string_view name)>;

inline constexpr std::string_view kWhisperUsage = "Usage: /w <player_name> <message>";
inline constexpr Rgba kChatNoticeColor{1.0F, 0.0F, 0.0F, 1.0F};

// "No player named 'Bob' is online." with the name as typed.
std::string not_online_text(std::string_view name);

// A whisper to an empty name never asks the world: a nameless entry could otherwise receive it.
ChatOutcome resolve_chat_command(const ChatCommand& command, const PlayerIdByName& player_id_by_name);
ChatOutcome plan_chat_submission(std::string_view submitted, const PlayerIdByName& player_id_by_name);

// --- Rows of the log ----------------------------------------------------------------------------------------------

// The log shows the newest rows only, each laid out once as it arrives: a new row costs its own layout, however many
// rows stand before it.
inline constexpr std::size_t kChatRowsKept = 200;
// Nor more than this many shown characters over all its rows, the oldest rows going first, so that what the log
// holds stays bounded whatever its rows' lengths.
inline constexpr std::size_t kChatShownCharsKept = 24'000;
// The sender of the program's own lines.
inline constexpr std::string_view kHostSender = "HOST";

// What a label of the chat log or the news panel shows of a line: the line cut as `shown_text` cuts it, with every
// NUL left out (the engine's text ends at a NUL).
std::string line_shown_text(std::string_view text);

// What one row shows, as plain text that the log's labels show as typed: the sender followed by ":", and the
// message, each cut to `kShownTextLimit` characters, with every NUL left out (the engine's text ends at a NUL).
struct ChatRowText {
    std::string sender;
    std::string message;
    friend bool operator==(const ChatRowText&, const ChatRowText&) = default;
};
ChatRowText chat_row_text(std::string_view sender, std::string_view message);
// The characters that row shows of its sender and message, each as cut (an ellipsis counts as one), the colon left
// out.
std::size_t chat_row_shown_length(std::string_view sender, std::string_view message);

// The colour a row is shown in: each channel as its byte (see `channel_byte`) over 255, opaque; alpha is not used.
Rgba chat_row_color(Rgba color);

struct ChatStyle {
    Rgba color;
    bool bold = false;
    friend bool operator==(const ChatStyle&, const ChatStyle&) = default;
};

// Style of a server chat message by its channel number on the wire (Global 0, Private 1, Team 2, Squad 3,
// Arena 4, War 5, Staff 6); any other number is plain white.
ChatStyle chat_channel_style(std::uint8_t channel);
ChatStyle chat_channel_style(const ChatChannel& channel);
// The channel's name as the client world queues it ("Global" ... "Staff", in wire order).
inline constexpr std::array<std::string_view, 7> kChatChannelNames{"Global", "Private", "Team", "Squad",
                                                                   "Arena",  "War",     "Staff"};
// By that name, compared exactly; any other name is plain white.
ChatStyle chat_channel_style(std::string_view channel_name);

// Lines the program queues itself: white, not bold.
inline constexpr ChatStyle kLocalLineStyle{{1.0F, 1.0F, 1.0F, 1.0F}, false};

// A news item as it is echoed into the chat: bold, light blue with the base icon, else pale yellow. The news panel
// uses the same colours for its rows.
Rgba news_line_color(bool with_icon);
ChatStyle news_line_style(bool with_icon);

// The sender shown for a chat message: the player's name, or "P" and the id when the name is empty.
std::string chat_sender_label(std::string_view name, std::uint64_t sender_id);

}  // namespace ov
