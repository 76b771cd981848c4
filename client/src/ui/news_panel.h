#pragma once
// The news box near the top of the flight display: the latest four news lines, each shown for 10.5 s and faded out
// over its last 1.5 s. It builds its children itself; the interface controller pushes lines and ticks it each frame.
#include <string>
#include <vector>

#include "engine/engine.h"

namespace ov {

class OvNewsPanel : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvNewsPanel>& c);

    static constexpr std::size_t kRowsKept = 4;
    static constexpr float kLifetime = 10.5F;
    static constexpr float kFadeStart = 9.0F;

    struct NewsRow {
        engine::Handle<engine::HBoxContainer> row;
        float age = 0.0F;
    };

    void push_item(const std::string& text, bool with_icon);
    void tick(float dt);
    void ready();

    const std::vector<NewsRow>& items() const { return items_; }

private:
    engine::Handle<engine::VBoxContainer> list_box_;
    std::vector<NewsRow> items_;
};

}  // namespace ov
