// The news box's rows as they age, fed as the interface controller feeds it.
#include <string>

#include "stage.h"
#include "ui/bbcode.h"

namespace ov::visuals_test {
namespace {

struct NewsStage : Stage {
    NewsStage() : panel(add("OvNewsPanel")) {}
    // The rows of the column that the panel builds as its one child.
    std::vector<h::Object*> rows() const { return panel->node->children.at(0)->node->children; }
    float alpha(h::Object* row) { return get(row, "modulate").as_color().a; }
    void push(const std::string& text, bool with_icon) { drive("news_push", {panel, text, with_icon}); }
    void tick(double dt) { drive("news_tick", {panel, dt}); }
    h::Object* panel;
};

TEST(NewsPanel, RowsAgeFadeAndLeaveAfterTenAndAHalfSeconds) {
    NewsStage stage;
    ASSERT_TRUE(stage.host.started());
    EXPECT_FALSE(stage.visible(stage.panel));
    stage.push("Station captured", true);
    EXPECT_TRUE(stage.visible(stage.panel));
    ASSERT_EQ(stage.rows().size(), 1U);
    h::Object* row = stage.rows()[0];
    // A base line shows the base art, then its text in the colour of a base line.
    ASSERT_EQ(row->node->children.size(), 2U);
    h::Object* icon = row->node->children[0];
    EXPECT_TRUE(icon->is("TextureRect"));
    h::Object* art = stage.get(icon, "texture").object();
    ASSERT_NE(art, nullptr) << "the base art does not load";
    EXPECT_TRUE(art->is("Texture2D"));
    EXPECT_EQ(stage.get(row->node->children[1], "theme_override_colors/font_color").as_color(),
              (h::Color{0.55F, 0.85F, 1.0F, 1.0F}));

    for (int frame = 0; frame < 36; ++frame) stage.tick(0.25);  // 9.0 s
    EXPECT_EQ(stage.alpha(row), 1.0F);
    for (int frame = 0; frame < 3; ++frame) stage.tick(0.25);  // 9.75 s
    EXPECT_EQ(stage.alpha(row), 0.5F);
    stage.tick(0.5);  // 10.25 s
    EXPECT_EQ(stage.rows().size(), 1U);
    stage.tick(0.25);  // 10.5 s: gone
    EXPECT_FALSE(stage.visible(stage.panel));
    stage.frames(1);
    EXPECT_TRUE(stage.rows().empty());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(NewsPanel, KeepsTheLatestFourAndStandsCentredNearTheTop) {
    NewsStage stage;
    ASSERT_TRUE(stage.host.started());
    for (const char* line : {"one", "two", "three", "four", "five"}) stage.push(line, false);
    stage.set(stage.panel, "size", h::Vector2{400, 100});
    stage.tick(0.0);
    stage.frames(1);
    const auto rows = stage.rows();
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(stage.get(rows[0]->node->children[0], "text").text(), "two");
    EXPECT_EQ(stage.get(stage.panel, "position").as_vector2(), (h::Vector2{440.0F, 720.0F * 0.16F}));  // 1280 by 720
    stage.tick(11.0);
    EXPECT_FALSE(stage.visible(stage.panel));
    EXPECT_EQ(stage.finish(), 0);
}

// A thin dark frame with rounded corners, and nothing in it takes the pointer: a click on the box reaches what lies
// under it in flight.
TEST(NewsPanel, IsAThinRoundedFrameThatThePointerPassesThrough) {
    NewsStage stage;
    ASSERT_TRUE(stage.host.started());
    stage.push("Station captured", true);
    h::Object* box = stage.get(stage.panel, "theme_override_styles/panel").object();
    ASSERT_NE(box, nullptr);
    const auto frame = [&](const char* property) {
        h::Variant v;
        h::get_property(stage.rt(), box, h::StringName(property), v);
        return v;
    };
    EXPECT_EQ(frame("bg_color").as_color(), (h::Color{0.05F, 0.06F, 0.09F, 0.88F}));
    EXPECT_EQ(frame("border_color").as_color(), (h::Color{0.35F, 0.4F, 0.5F, 0.9F}));
    for (const char* side : {"left", "top", "right", "bottom"}) {
        EXPECT_EQ(frame(("border_width_" + std::string(side)).c_str()).inum(), 1) << side;
        EXPECT_EQ(frame(("content_margin_" + std::string(side)).c_str()).num(), 10.0) << side;
    }
    for (const char* corner : {"top_left", "top_right", "bottom_right", "bottom_left"})
        EXPECT_EQ(frame(("corner_radius_" + std::string(corner)).c_str()).inum(), 3) << corner;

    const std::int64_t ignore = 2;
    h::Object* row = stage.rows().at(0);
    ASSERT_EQ(row->node->children.size(), 2U);
    const std::pair<const char*, h::Object*> nodes[] = {{"the box", stage.panel},
                                                        {"its column", stage.panel->node->children.at(0)},
                                                        {"a row", row},
                                                        {"the row's icon", row->node->children[0]},
                                                        {"the row's text", row->node->children[1]}};
    for (const auto& [name, node] : nodes) EXPECT_EQ(stage.get(node, "mouse_filter").inum(), ignore) << name;
    // The base art drawn whole at 48 by 48, whatever its own size.
    h::Object* icon = row->node->children[0];
    EXPECT_EQ(stage.get(icon, "custom_minimum_size").as_vector2(), (h::Vector2{48, 48}));
    EXPECT_EQ(stage.get(icon, "expand_mode").inum(), 1);   // ignore its size
    EXPECT_EQ(stage.get(icon, "stretch_mode").inum(), 5);  // keep its aspect, centred
    // The text at 16 points.
    EXPECT_EQ(stage.get(row->node->children[1], "theme_override_font_sizes/font_size").inum(), 16);
    // Rows 8 apart, and the text 10 right of the icon.
    EXPECT_EQ(stage.get(stage.panel->node->children.at(0), "theme_override_constants/separation").inum(), 8);
    EXPECT_EQ(stage.get(row, "theme_override_constants/separation").inum(), 10);
    // The icon and the text keep their own height, centred in the row's.
    const std::int64_t shrink_centre = 4;
    for (h::Object* node : row->node->children) EXPECT_EQ(stage.get(node, "size_flags_vertical").inum(), shrink_centre);
    EXPECT_EQ(stage.finish(), 0);
}

// A row shows the server's text as the chat's echo of it does.
TEST(NewsPanel, ARowShowsTheLinesTextAsTheChatShowsIt) {
    const struct {
        std::string pushed, shown;
    } cases[] = {
        {std::string(1'000'000, 'n'), std::string(kShownTextLimit, 'n') + "\u2026"},  // its beginning only
        {std::string("nul\0inside\0", 11), "nulinside"},  // the engine's text would end at a NUL: it is left out
    };
    NewsStage stage;
    ASSERT_TRUE(stage.host.started());
    for (const auto& c : cases) {
        stage.push(c.pushed, false);
        EXPECT_EQ(stage.get(stage.rows().back()->node->children[0], "text").text(), c.shown);
    }
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::visuals_test
