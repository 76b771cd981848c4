#include "stage.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace ov::widgets_test {

namespace fs = std::filesystem;

ProjectCopy::ProjectCopy(const std::map<std::string, std::string>& extra) {
    static int counter = 0;
    dir = fs::temp_directory_path() / ("ov-widgets-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(OV_GAME_DIR)) {
        if (entry.path().filename() == "bin") continue;
        fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive);
    }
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
