#pragma once
// The flight display's chat: a two-column rich-text log of the newest rows and the one-line input whose
// submissions become chat messages on the game link.
#include <cstddef>
#include <deque>
#include <string>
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
    // Rows in order, as add_message adds them, written to the label once however many they are: the label parses
    // its whole table again on each write, so a frame of a thousand lines costs one parse, not a thousand.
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
        std::string text;  // the row's markup
        std::size_t shown_chars = 0;
    };
    // The rows the log shows, oldest first: at most `kChatRowsKept`, and at most `kChatShownCharsKept` characters
    // shown over all of them.
    std::deque<Row> rows_;
    std::size_t shown_chars_ = 0;
};

}  // namespace ov
