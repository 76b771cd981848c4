#include "ui/chat_log.h"

#include <algorithm>
#include <cmath>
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
    // Each time the grid lays its rows out or moves in the log, the rows that the log's top edge cuts are faded out.
    if (auto content = find<engine::GridContainer>("%Content")) {
        const auto fit = engine::Callable::from(*this, "OvChatLog.fit_rows", [this] { fit_rows(); });
        content.connect("sort_children", fit);
        content.connect("item_rect_changed", fit);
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
    auto content = find<engine::GridContainer>("%Content");
    if (!content) return;
    // Only the newest messages that the log could keep on their own get a row: the older ones would leave it again
    // before any frame showed them. The newest always gets one.
    std::vector<std::size_t> lengths;
    std::size_t chars = 0;
    while (lengths.size() < std::min(messages.size(), kChatRowsKept)) {
        const Message& m = messages[messages.size() - 1 - lengths.size()];
        const std::size_t length = chat_row_shown_length(m.sender, m.text);
        if (!lengths.empty() && chars + length > kChatShownCharsKept) break;
        chars += length;
        lengths.push_back(length);
    }
    for (std::size_t i = lengths.size(); i-- > 0;) {
        Row row{.shown_chars = lengths[i]};
        try {
            show_row(content, row, messages[messages.size() - 1 - i]);
        } catch (const std::exception& fault) {
            // That row alone is lost: the rest still show, and it takes no room from the rows shown.
            engine::error(std::string("OvChatLog: a row could not be shown: ") + fault.what());
            continue;
        }
        rows_.push_back(row);
        shown_chars_ += row.shown_chars;
        // The oldest rows go first; the newest always stays.
        while (rows_.size() > 1 && (rows_.size() > kChatRowsKept || shown_chars_ > kChatShownCharsKept)) {
            shown_chars_ -= rows_.front().shown_chars;
            discard_row(content, rows_.front());
            rows_.pop_front();
        }
    }
}

namespace {

constexpr std::int64_t kRowFontSize = 12;
constexpr std::int64_t kAutowrapWordSmart = 3;
constexpr std::int64_t kExpandFill = 3;
constexpr std::int64_t kShrinkBegin = 0;
// The share of the log's width that the names' column takes at most, and the step in which it widens, two letters'
// height: at most six steps to half the width of the flight display's log.
constexpr float kSenderShare = 0.5F;
constexpr float kNameStep = 2.0F * kRowFontSize;

// A cell of a row, made, set out by `place` and put into the grid. One that fails before the grid holds it is
// nobody's yet, and is freed here.
template <class Place>
engine::Label add_row_label(const engine::GridContainer& content, std::string_view text, engine::Color color,
                            const engine::Ref<engine::Font>& bold, Place place) {
    auto label = engine::make<engine::Label>();
    try {
        label.set_text(text);
        label.add_theme_font_size_override("font_size", kRowFontSize);
        label.add_theme_color_override("font_color", color);
        if (bold) label.add_theme_font_override("font", bold);
        place(label);
        content.add_child(label);
    } catch (...) {
        engine::destroy(label);
        throw;
    }
    return label;
}

}  // namespace

void OvChatLog::show_row(const engine::GridContainer& content, Row& row, const Message& m) {
    const ChatRowText text = chat_row_text(m.sender, m.text);
    const engine::Color color = ui::to_engine(chat_row_color(ui::from_engine(m.color)));
    // The bold face of rich text, as the theme gives it.
    const engine::Ref<engine::Font> bold =
        m.bold ? get_theme_font("bold_font", "RichTextLabel") : engine::Ref<engine::Font>();
    // At the top of a row that its message makes taller.
    auto sender = add_row_label(content, text.sender, color, bold,
                                [](const engine::Label& label) { label.set_v_size_flags(kShrinkBegin); });
    // Each cell is the row's as soon as it is in the grid: a row that fails half-way takes its sender out again
    // below, or the grid would be a cell short and every later sender would stand in the messages' column.
    row.sender = sender;
    // Nor does a row that is not shown widen the names' column.
    const float names_width = names_width_;
    try {
        show_message(content, row, sender, text.message, color, bold);
    } catch (...) {
        discard_row(content, row);
        row.sender.reset();
        names_width_ = names_width;
        throw;
    }
}

void OvChatLog::show_message(const engine::GridContainer& content, Row& row, const engine::Label& sender,
                             std::string_view text, engine::Color color, const engine::Ref<engine::Font>& bold) {
    // The names' column widens to the widest name shown since the log was last cleared, in steps, up to its share
    // of the log; a longer name wraps within it. It narrows only with the log: each time it changes width, every
    // message kept is wrapped again, which for 24,000 characters costs several frames' worth of layout.
    const float log_width = content.get_size().x;
    if (log_width > 0.0F) {
        const float most = log_width * kSenderShare;
        const float natural = sender.get_minimum_size().x;
        if (natural > names_width_) names_width_ = std::min(std::ceil(natural / kNameStep) * kNameStep, most);
        if (natural > most) sender.set_autowrap_mode(kAutowrapWordSmart);
        // Each row holds the column at its width, so that it stays when the widest name's row leaves.
        sender.set_custom_minimum_size({names_width_, 0.0F});
    }
    // The rows before it have the width that the grid gives a message; before the first, a guess at it.
    float width = log_width * (1.0F - kSenderShare);
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        if (auto shown = it->message.get()) {
            width = shown.get_size().x;
            break;
        }
    }
    // Given its text only once it has that width: the label would otherwise break its lines at no width at all,
    // when asked its minimum size, before the grid widens it.
    auto message = add_row_label(content, {}, color, bold,
                                 [](const engine::Label& label) { label.set_h_size_flags(kExpandFill); });
    row.message = message;
    message.set_size({width, 0.0F});
    message.set_autowrap_mode(kAutowrapWordSmart);
    message.set_text(text);
}

void OvChatLog::discard_row(const engine::GridContainer& content, const Row& row) {
    // Out of the grid at once, so that the rows after it move up in the same layout.
    for (const auto& cell : {row.sender, row.message}) {
        if (auto label = cell.get()) {
            content.remove_child(label);
            label.queue_free();
        }
    }
}

void OvChatLog::fit_rows() {
    auto content = find<engine::GridContainer>("%Content");
    if (!content) return;
    // A log that narrows holds the names' column to its share of the new width; a name wider than that wraps.
    if (const float most = content.get_size().x * kSenderShare; most > 0.0F && names_width_ > most) {
        names_width_ = most;
        for (const Row& row : rows_) {
            if (auto sender = row.sender.get()) {
                sender.set_autowrap_mode(kAutowrapWordSmart);
                sender.set_custom_minimum_size({names_width_, 0.0F});
            }
        }
    }
    // The log clips the grid at its own top edge: a row that the edge cuts shows whole or not at all, and every row
    // above it is out of the log. The newest row shows even when it is taller than the whole log.
    const float top = content.get_position().y;
    bool whole = true;
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        // Only rows up to the cut are asked for their place: the rows above it are out whatever their place.
        if (whole && it != rows_.rbegin())
            if (auto sender = it->sender.get()) whole = top + sender.get_position().y >= -0.5F;
        if (it->faded == !whole) continue;
        it->faded = !whole;
        for (const auto& cell : {it->sender, it->message})
            if (auto label = cell.get()) label.set_modulate({1.0F, 1.0F, 1.0F, whole ? 1.0F : 0.0F});
    }
}

bool OvChatLog::is_chat_focused() const {
    auto input = find<engine::LineEdit>("%Input");
    return input && input.has_focus();
}

void OvChatLog::clear_messages() {
    if (!is_inside_tree()) return;
    if (auto content = find<engine::GridContainer>("%Content")) {
        for (const Row& row : rows_) discard_row(content, row);
        rows_.clear();
        shown_chars_ = 0;
        names_width_ = 0.0F;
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
