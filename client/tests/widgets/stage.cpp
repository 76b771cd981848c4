#include "stage.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "../game_copy.h"

namespace ov::widgets_test {

namespace fs = std::filesystem;

ProjectCopy::ProjectCopy(const std::map<std::string, std::string>& extra) {
    static int counter = 0;
    dir = fs::temp_directory_path() / ("ov-widgets-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(dir);
    fs::create_directories(dir);
    test::copy_game_project(OV_GAME_DIR, dir);
    for (const auto& [name, text] : extra) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
}

ProjectCopy::~ProjectCopy() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

Stage::Stage(std::string_view scene, const std::map<std::string, std::string>& extra)
    : project(extra),
      host({.project_dir = project.dir.string(),
            .library = OV_CLIENT_LIB,
            .main_scene = std::string(scene),
            .echo = std::getenv("OV_HOST_ECHO") != nullptr}) {}

h::Variant Stage::get(std::string_view path, std::string_view property) const {
    h::Variant out;
    h::Object* found = host.node(path);
    EXPECT_NE(found, nullptr) << path;
    if (found) h::get_property(const_cast<h::Host&>(host).runtime(), found, h::StringName(std::string(property)), out);
    return out;
}

std::vector<Stage::ChatRow> Stage::chat_rows(std::string_view content) const {
    const std::vector<std::string> cells = host.children(content);
    EXPECT_EQ(cells.size() % 2, 0U) << "a row without its second cell";
    std::vector<ChatRow> rows;
    for (std::size_t i = 0; i + 1 < cells.size(); i += 2) {
        const std::string sender = std::string(content) + "/" + cells[i];
        const std::string message = std::string(content) + "/" + cells[i + 1];
        const auto bold = [&](const std::string& label) {
            return get(label, "theme_override_fonts/font").object() != nullptr;
        };
        const auto color = [&](const std::string& label) {
            return get(label, "theme_override_colors/font_color").as_color();
        };
        EXPECT_EQ(color(sender), color(message)) << "row " << i / 2;
        EXPECT_EQ(bold(sender), bold(message)) << "row " << i / 2;
        rows.push_back({text(sender), text(message), color(sender), bold(sender)});
    }
    return rows;
}

std::string Stage::chat_text(std::string_view content) const {
    std::string out;
    for (const ChatRow& row : chat_rows(content)) out += row.sender + row.message + "\n";
    return out;
}

void Stage::place(std::string_view path, h::Vector2 position, h::Vector2 size) {
    host.set(path, "position", position);
    host.set(path, "size", size);
}

Stage::Heard& Stage::listen(std::string_view path, std::string_view signal) {
    heard_.push_back(std::make_unique<Heard>());
    Heard* heard = heard_.back().get();
    h::Object* source = host.node(path);
    h::Callable callable =
        h::Callable::native(source->id, [heard](const h::Variant* const* args, int count, h::Variant&) {
            ++heard->count;
            heard->last.clear();
            for (int i = 0; i < count; ++i) heard->last.push_back(*args[i]);
        });
    host.call(path, "connect", {h::Variant(std::string(signal)), h::Variant(callable)});
    return *heard;
}

h::TextureInfo Stage::texture_of(std::string_view path) const {
    const std::uint64_t id = host.get(path, "texture").object_id();
    for (h::TextureInfo& info : host.textures())
        if (info.id == id) return info;
    return {};
}

std::vector<std::string> Stage::warnings() const {
    std::vector<std::string> out;
    for (const auto& entry : host.log())
        if (entry.kind == h::LogEntry::WARNING) out.push_back(entry.text);
    return out;
}

}  // namespace ov::widgets_test
