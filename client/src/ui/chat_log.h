#pragma once
// The flight display's chat: a two-column log of the newest rows, a label for the sender and one for the message in
// each, and the one-line input whose submissions become chat messages on the game link.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace ov {

class OvChatLog : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvChatLog>& c);

    // Set whenever the input closes; the interface controller reads it once a frame and clears it, so the key
    // that closed the input cannot open it again in the same frame.
    bool unfocused_last_frame = false;

    void start_input();
    void add_line(const std::string& message, engine::Color color, bool is_bold);
    void add_message(const std::string& sender, const std::string& message, engine::Color color, bool is_bold);

    // One row as the interface controller hands it over.
    struct Message {
        std::string sender;
        std::string text;
        engine::Color color;
        bool bold = false;
    };
    // Rows in order, as add_message adds them. Only the rows that stay are given labels: a frame of a thousand
    // lines lays out the newest rows kept, not a thousand.
    void add_messages(const std::vector<Message>& messages);
    bool is_chat_focused() const;
    void clear_messages();
    void _on_send_chat(const std::string& text);
    void _on_cancelled(bool editing);
    void ready();

private:
    void close_input();
    engine::Node find_network_socket() const;

    struct Row {
        std::size_t shown_chars = 0;
        // Its two cells in the log's grid, once shown.
        engine::Handle<engine::Label> sender, message;
        // Faded out, for it does not lie whole in the log.
        bool faded = false;
    };
    void show_row(const engine::GridContainer& content, Row& row, const Message& message);
    void show_message(const engine::GridContainer& content, Row& row, const engine::Label& sender,
                      std::string_view text, engine::Color color, const engine::Ref<engine::Font>& bold);
    static void discard_row(const engine::GridContainer& content, const Row& row);
    void fit_rows();

    // The rows the log shows, oldest first: at most `kChatRowsKept`, and at most `kChatShownCharsKept` characters
    // shown over all of them.
    std::deque<Row> rows_;
    std::size_t shown_chars_ = 0;
    // The width of the names' column, once the log has a width.
    float names_width_ = 0.0F;
};

}  // namespace ov
