#pragma once
// The built library in the stand-in engine on the game's own widget scenes. Each stage runs one scene as the main
// scene of a copy of the game project, beside any fixture scenes a test adds, and counts every engine error.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime.h"
#include "ov_host/host.h"

namespace ov::widgets_test {

namespace h = ov::host;

// A copy of game/ in a fresh temporary folder, with extra files written over it.
struct ProjectCopy {
    explicit ProjectCopy(const std::map<std::string, std::string>& extra);
    ~ProjectCopy();
    std::filesystem::path dir;
};

class Stage {
public:
    // `scene` is a res:// path; `extra` maps project-relative file names to their text.
    explicit Stage(std::string_view scene, const std::map<std::string, std::string>& extra = {});
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    h::Runtime& rt() { return host.runtime(); }
    h::Object* node(std::string_view path) const { return host.node(path); }
    // A property by its whole name ("theme_override_colors/font_color" is one property, not a path into one).
    h::Variant get(std::string_view path, std::string_view property) const;
    std::string text(std::string_view path) const { return host.get(path, "text").text(); }
    // What a rich-text label shows: its markup parsed, appended text included.
    std::string parsed(std::string_view path) { return call(path, "get_parsed_text").text(); }
    bool visible(std::string_view path) const { return host.get(path, "visible").as_bool(); }
    h::Variant call(std::string_view path, std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call(path, method, std::move(args));
    }
    void frames(int count = 1) { host.step(1.0 / 60, count); }
    // The chat log's rows, oldest first, as its grid at `content` shows them: a label for the sender and one for
    // the message, in one colour and both bold or neither.
    struct ChatRow {
        std::string sender, message;
        h::Color color;
        bool bold = false;
    };
    std::vector<ChatRow> chat_rows(std::string_view content) const;
    // The same rows as text: the sender's label and the message's, a line each row.
    std::string chat_text(std::string_view content) const;
    // Puts a control where the engine's layout would: the host lays nothing out.
    void place(std::string_view path, h::Vector2 position, h::Vector2 size);
    // Counts the emissions of `signal` from the node at `path` and keeps the arguments of the last one.
    struct Heard {
        int count = 0;
        std::vector<h::Variant> last;
    };
    Heard& listen(std::string_view path, std::string_view signal);
    // The pixels of the texture that the node at `path` shows, four bytes a pixel.
    h::TextureInfo texture_of(std::string_view path) const;
    std::vector<std::string> warnings() const;
    std::vector<std::string> errors() const { return host.errors_text(); }
    // Shuts down; the errors, leaks included.
    int finish() { return host.shutdown(); }

    ProjectCopy project;
    h::Host host;

private:
    std::vector<std::unique_ptr<Heard>> heard_;
};

inline float f32(const h::Variant& v) { return static_cast<float>(v.num()); }

}  // namespace ov::widgets_test
