#include "ui/chat_log.h"

#include <stdexcept>
#include <string_view>
#include <variant>

#include "ui/chat.h"
#include "ui/pilots.h"
#include "ui/widget_support.h"
#include "world/world.h"

namespace ov {

OV_CLASS(OvChatLog);

void OvChatLog::bind(engine::Class<OvChatLog>& c) {
    c.describe("Chat log panel — input handling and message display.");
    c.method<&OvChatLog::start_input>("start_input");
    c.method<&OvChatLog::add_line>("add_line", "message", "color", "is_bold")
        .doc(
            "Add a single-line message without a sender. Renders through the standard 2-column chat table using "
            "[code]&quot;HOST&quot;[/code] as the sender so there is no visual break between rows.");
    c.method<&OvChatLog::add_message>("add_message", "sender", "message", "color", "is_bold");
    c.method<&OvChatLog::is_chat_focused>("is_chat_focused");
    c.method<&OvChatLog::clear_messages>("clear_messages");
    c.method<&OvChatLog::_on_send_chat>("_on_send_chat", "text");
    c.method<&OvChatLog::_on_cancelled>("_on_cancelled", "editing");
    c.script_only<&OvChatLog::unfocused_last_frame>("unfocused_last_frame");
    c.callback<&OvChatLog::ready>("_ready");
}

void OvChatLog::ready() {
    if (auto input = find<engine::LineEdit>("%Input")) {
        input.connect("text_submitted", engine::Callable(*this, "_on_send_chat"));
        input.connect("editing_toggled", engine::Callable(*this, "_on_cancelled"));
    }
    clear_messages();
}

void OvChatLog::add_line(const std::string& message, engine::Color color, bool is_bold) {
    add_message(std::string(kHostSender), message, color, is_bold);
}

void OvChatLog::add_message(const std::string& sender, const std::string& message, engine::Color color, bool is_bold) {
    add_messages({Message{.sender = sender, .text = message, .color = color, .bold = is_bold}});
}

void OvChatLog::add_messages(const std::vector<Message>& messages) {
    if (messages.empty() || !is_inside_tree()) return;
    auto content = find<engine::RichTextLabel>("%Content");
    if (!content) return;
    std::string appended;
    bool dropped = false;
    for (const Message& m : messages) {
        rows_.push_back(
            {chat_row(m.sender, m.text, ui::from_engine(m.color), m.bold), chat_row_shown_length(m.sender, m.text)});
        shown_chars_ += rows_.back().shown_chars;
        // The newest row always stays.
        while (rows_.size() > 1 && (rows_.size() > kChatRowsKept || shown_chars_ > kChatShownCharsKept)) {
            shown_chars_ -= rows_.front().shown_chars;
            rows_.pop_front();
            dropped = true;
        }
        if (!dropped) appended += rows_.back().text;
    }
    if (!dropped) {
        content.append_text(appended);
        return;
    }
    // A table cannot lose its first row: the log is written anew from the rows kept. Appending a row lays the
    // whole table out again as well, so this costs about as much.
    std::string text(kChatTableHeader);
    for (const Row& row : rows_) text += row.text;
    content.set_text(text);
}

bool OvChatLog::is_chat_focused() const {
    auto input = find<engine::LineEdit>("%Input");
    return input && input.has_focus();
}

void OvChatLog::clear_messages() {
    if (!is_inside_tree()) return;
    if (auto content = find<engine::RichTextLabel>("%Content")) {
        rows_.clear();
        shown_chars_ = 0;
        // The label ignores a text equal to the one it holds, which after appends no longer matches what it
        // shows: going through the empty text makes every clear take effect.
        content.set_text("");
        content.set_text(kChatTableHeader);
    }
}

void OvChatLog::start_input() {
    auto input = find<engine::LineEdit>("%Input");
    if (!input) return;
    input.set_block_signals(true);
    input.set_focus_mode(2);  // all
    input.grab_focus();
    input.edit();
    input.set_block_signals(false);
}

void OvChatLog::close_input() {
    auto input = find<engine::LineEdit>("%Input");
    if (!input) return;
    // Blocked, so that leaving edit mode here does not come back through _on_cancelled.
    input.set_block_signals(true);
    input.set_text("");
    input.deselect();
    input.release_focus();
    unfocused_last_frame = true;
    input.set_block_signals(false);
}

namespace {

// An autoload of the tree, checked to be of the class the project must give it.
engine::Node typed_autoload(const engine::Node& from, std::string_view name, std::string_view class_name) {
    engine::Node node = ui::autoload(from, name);
    if (node && !node.is_class(class_name))
        throw std::runtime_error("the autoload " + std::string(name) + " is a " + node.get_class() + ", not an " +
                                 std::string(class_name));
    return node;
}

}  // namespace

engine::Node OvChatLog::find_network_socket() const {
    return typed_autoload(*this, "NetworkSocket", "OvNetworkSocket");
}

void OvChatLog::_on_send_chat(const std::string& text) {
    // The client world is looked up only when a whisper needs a player's id.
    // The unsigned id itself: the engine's signed form would read ids of 2^63 and above as nobody.
    const PlayerIdByName lookup = [this](std::string_view name) -> std::optional<std::uint64_t> {
        auto* world = engine::cast<OvWorld>(typed_autoload(*this, "World", "OvWorld"));
        if (world == nullptr) return std::nullopt;
        return player_id_by_name(world->world.players, name);
    };
    const ChatOutcome outcome = plan_chat_submission(text, lookup);
    if (const auto* send = std::get_if<ChatSend>(&outcome)) {
        // The socket's sending methods, called by name until the socket node's own class stands beside this one.
        if (auto socket = find_network_socket()) {
            switch (send->route) {
                case ChatRoute::Global:
                    socket.call("send_chat_global", send->text);
                    break;
                case ChatRoute::Team:
                    socket.call("send_chat_team", send->text);
                    break;
                case ChatRoute::Squad:
                    socket.call("send_chat_squad", send->text);
                    break;
                case ChatRoute::Arena:
                    socket.call("send_chat_arena", send->text);
                    break;
                case ChatRoute::Private:
                    socket.call("send_chat_private", send->target_id, send->text);
                    break;
            }
        }
    } else if (const auto* notice = std::get_if<ChatNotice>(&outcome)) {
        add_message(std::string(kHostSender), notice->text, ui::to_engine(kChatNoticeColor), true);
    }
    close_input();
}

void OvChatLog::_on_cancelled(bool editing) {
    if (!editing) close_input();
}

}  // namespace ov
