// The trade screen end to end: the store's Buy buttons, a right click on a cargo cell and a stack dragged onto
// the store, through the pointer as the player uses them.
#include "stage.h"

namespace ov::widgets_test {
namespace {

constexpr const char* kVendor = "/root/TradeScreen/Panels/VendorPanel";
constexpr const char* kCargo = "/root/TradeScreen/Panels/CargoPanel";
const std::string kCredits = std::string(kVendor) + "/RootVBox/TitleMargin/TitleHBox/Credits";
const std::string kTitle = std::string(kCargo) + "/RootVBox/TitleMargin/Title";

std::string cell(int n) { return std::string(kCargo) + "/RootVBox/Scroll/GridMargin/Grid/Slot" + std::to_string(n); }
std::string buy_button(int row) {
    return std::string(kVendor) + "/RootVBox/Scroll/ItemList/Row" + std::to_string(row) + "/HBox/Buy";
}

// The host lays nothing out: put the two panels side by side, a Buy button in the store and two cells in the hold.
struct TradeStage : Stage {
    TradeStage() : Stage("res://scenes/ui/mockup/trade_screen.tscn") {
        if (!host.started()) return;
        place("/root/TradeScreen/Panels", {0, 0}, {640, 400});
        place(kVendor, {0, 0}, {280, 400});
        place(kCargo, {300, 0}, {320, 400});
        place(buy_button(0), {220, 40}, {48, 28});
        place(cell(0), {10, 40}, {56, 56});
        place(cell(1), {70, 40}, {56, 56});
    }
    static constexpr h::Vector2 kBuy{240, 50}, kCell0{340, 68}, kCell1{400, 68}, kStore{100, 300};

    // A script starts a drag of `data` from the panel `from` and lets it go at `at`: did `target` take it?
    bool drop(const char* from, h::Vector2 at, const std::string& target, const h::Variant& data) {
        call(from, "force_drag", {data, h::Variant()});
        host.mouse_button(at, 1, true);
        host.mouse_button(at, 1, false);
        frames();
        return call(target, "is_drag_successful").as_bool();
    }
};

// A drag's data as a panel makes it, naming its source (none when nil), the slot and the goods.
h::Dictionary drag_payload(const h::Variant& source) {
    h::Dictionary d;
    if (!source.is_nil()) d[h::Variant("source")] = source;
    d[h::Variant("slot_index")] = std::int64_t{0};
    d[h::Variant("item_id")] = "fuel";
    return d;
}

struct DropCase {
    const char* name;
    h::Variant data;
    bool taken;
};

TEST(TradeScreen, BuyRightClickAndDragTheRestOntoTheStore) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    EXPECT_EQ(stage.text(kCredits), "10,000 cr");
    EXPECT_EQ(stage.text(kTitle), "SHIP CARGO  0 / 20");
    EXPECT_EQ(stage.text(std::string(kVendor) + "/RootVBox/Scroll/ItemList/Row0/HBox/Info/Name"), "Fuel Canister");
    EXPECT_EQ(stage.text(std::string(kVendor) + "/RootVBox/Scroll/ItemList/Row9/HBox/Info/Price"), "275 cr");

    for (int i = 0; i < 3; ++i) {
        stage.host.click(TradeStage::kBuy);
        stage.frames();
    }
    EXPECT_EQ(stage.text(kCredits), "9,700 cr");
    EXPECT_EQ(stage.call(cell(0), "get_item_id").text(), "fuel");
    EXPECT_EQ(stage.call(cell(0), "get_quantity").as_int(), 3);
    EXPECT_EQ(stage.text(cell(0) + "/Qty"), "x3");
    EXPECT_EQ(stage.text(kTitle), "SHIP CARGO  1 / 20");
    EXPECT_NE(stage.get(cell(0) + "/Margin/Icon", "texture").object(), nullptr);  // the goods' picture
    EXPECT_TRUE(stage.visible(cell(0) + "/Margin/Icon"));

    stage.host.click(TradeStage::kCell0, 2);
    stage.frames();
    EXPECT_EQ(stage.text(kCredits), "9,750 cr");
    EXPECT_EQ(stage.call(cell(0), "get_quantity").as_int(), 2);

    // The rest of the stack, dragged onto the store, is sold whole and leaves the cell empty.
    stage.host.drag(TradeStage::kCell0, TradeStage::kStore);
    stage.frames();
    EXPECT_EQ(stage.text(kCredits), "9,850 cr");
    EXPECT_EQ(stage.call(cell(0), "get_item_id").text(), "");
    EXPECT_EQ(stage.call(cell(0), "get_quantity").as_int(), 0);
    EXPECT_FALSE(stage.visible(cell(0) + "/Qty"));
    EXPECT_FALSE(stage.visible(cell(0) + "/Margin/Icon"));
    EXPECT_EQ(stage.text(kTitle), "SHIP CARGO  0 / 20");
    EXPECT_EQ(stage.finish(), 0);
}

TEST(TradeScreen, DraggingACellOntoAnotherSwapsTheStacks) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    stage.call(kCargo, "add_item", {"ore"});
    stage.call(kCargo, "add_item", {"ore"});
    stage.call(kCargo, "add_item", {"medkit"});
    stage.host.drag(TradeStage::kCell0, TradeStage::kCell1);
    stage.frames();
    EXPECT_EQ(stage.call(cell(0), "get_item_id").text(), "medkit");
    EXPECT_EQ(stage.call(cell(1), "get_item_id").text(), "ore");
    EXPECT_EQ(stage.call(cell(1), "get_quantity").as_int(), 2);
    // A cell dropped back on itself changes nothing.
    stage.host.drag(TradeStage::kCell1, TradeStage::kCell1 + h::Vector2{10, 10});
    stage.frames();
    EXPECT_EQ(stage.call(cell(1), "get_item_id").text(), "ore");
    EXPECT_EQ(stage.finish(), 0);
}

// A cell takes a drop only from the hold or the store: a drag a script starts with any other payload is let go over
// it in vain, and nothing is swapped or bought.
TEST(TradeScreen, ACellTakesOnlyAStackOrAStoreItem) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    stage.call(kCargo, "add_item", {"ore"});
    const std::vector<DropCase> cases = {
        {"a stack of the hold", drag_payload("cargo"), true},
        {"an item of the store", drag_payload("vendor"), true},
        {"another source", drag_payload("fitting"), false},
        {"a source in capitals", drag_payload("Cargo"), false},
        {"a source that is a number", drag_payload(std::int64_t{1}), false},
        {"no source", drag_payload(h::Variant()), false},
        {"a plain text", h::Variant("cargo"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stage.drop(kCargo, TradeStage::kCell1, cell(1), c.data), c.taken);
    }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(TradeScreen, TheStoreTakesOnlyAStackOfTheHold) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    const std::vector<DropCase> cases = {
        {"a stack of the hold", drag_payload("cargo"), true},
        {"an item of the store", drag_payload("vendor"), false},
        {"a source in capitals", drag_payload("Cargo"), false},
        {"a source that is a number", drag_payload(std::int64_t{1}), false},
        {"no source", drag_payload(h::Variant()), false},
        {"a plain text", h::Variant("cargo"), false},
        {"a number", h::Variant(std::int64_t{7}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stage.drop(kVendor, TradeStage::kStore, kVendor, c.data), c.taken);
    }
    EXPECT_EQ(stage.finish(), 0);
}

// Each row of goods and its Buy button in every state: a thin frame with rounded corners round a small margin.
TEST(TradeScreen, TheStoresRowsAndBuyButtonsWearTheirFrames) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    const std::string row = std::string(kVendor) + "/RootVBox/Scroll/ItemList/Row3";
    struct Case {
        std::string path, style;
        h::Color background, border;
        std::int64_t radius;
        double margin;
    };
    const std::vector<Case> cases = {
        {row, "panel", {0.06F, 0.08F, 0.12F, 0.7F}, {0.2F, 0.25F, 0.35F, 0.4F}, 2, 4.0},
        {row + "/HBox/Buy", "normal", {0.0F, 0.35F, 0.12F, 0.9F}, {0.0F, 0.6F, 0.2F, 0.8F}, 3, 2.0},
        {row + "/HBox/Buy", "hover", {0.0F, 0.45F, 0.15F, 1.0F}, {0.0F, 0.8F, 0.3F, 1.0F}, 3, 2.0},
        {row + "/HBox/Buy", "pressed", {0.0F, 0.55F, 0.2F, 1.0F}, {0.2F, 1.0F, 0.4F, 1.0F}, 3, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.style);
        h::Object* box = stage.get(c.path, "theme_override_styles/" + c.style).object();
        ASSERT_NE(box, nullptr);
        const auto frame = [&](const char* property) {
            h::Variant v;
            h::get_property(stage.rt(), box, h::StringName(property), v);
            return v;
        };
        EXPECT_EQ(frame("bg_color").as_color(), c.background);
        EXPECT_EQ(frame("border_color").as_color(), c.border);
        for (const char* side : {"border_width_left", "border_width_top", "border_width_right", "border_width_bottom"})
            EXPECT_EQ(frame(side).inum(), 1) << side;
        for (const char* corner : {"corner_radius_top_left", "corner_radius_top_right", "corner_radius_bottom_right",
                                   "corner_radius_bottom_left"})
            EXPECT_EQ(frame(corner).inum(), c.radius) << corner;
        for (const char* side :
             {"content_margin_left", "content_margin_top", "content_margin_right", "content_margin_bottom"})
            EXPECT_EQ(frame(side).num(), c.margin) << side;
    }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(TradeScreen, ACellShowsItsBadgeFromTwoUnitsAndLightsUnderThePointer) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    auto style = [&](int n) { return stage.get(cell(n), "theme_override_styles/panel").object_id(); };
    const auto frame = [&](const char* property) {
        h::Variant v;
        h::get_property(stage.rt(), stage.get(cell(0), "theme_override_styles/panel").object(), h::StringName(property),
                        v);
        return v;
    };
    const std::uint64_t empty = style(0);
    EXPECT_EQ(frame("bg_color").as_color(), (h::Color{0.08F, 0.1F, 0.14F, 0.85F}));  // darker when empty
    stage.call(kCargo, "add_item", {"ammo"});
    EXPECT_FALSE(stage.visible(cell(0) + "/Qty"));
    const std::uint64_t filled = style(0);
    EXPECT_NE(filled, empty);
    EXPECT_EQ(frame("bg_color").as_color(), (h::Color{0.1F, 0.13F, 0.18F, 0.9F}));
    stage.call(cell(0), "set_item", {"ammo", 1000, h::Variant()});
    EXPECT_EQ(stage.text(cell(0) + "/Qty"), "x1000");
    // In the bottom right-hand corner.
    EXPECT_EQ(stage.get(cell(0) + "/Qty", "horizontal_alignment").inum(), 2);
    EXPECT_EQ(stage.get(cell(0) + "/Qty", "vertical_alignment").inum(), 2);
    EXPECT_TRUE(stage.visible(cell(0) + "/Qty"));
    stage.host.mouse_move(TradeStage::kCell0);
    stage.frames();
    const std::uint64_t hover = style(0);
    EXPECT_NE(hover, filled);
    // Lit in blue, a thin frame with rounded corners.
    EXPECT_EQ(frame("border_color").as_color(), (h::Color{0.0F, 0.55F, 0.85F, 0.9F}));
    EXPECT_EQ(frame("border_width_left").inum(), 1);
    EXPECT_EQ(frame("corner_radius_top_left").inum(), 3);
    EXPECT_EQ(frame("content_margin_left").num(), 2.0);
    stage.call(cell(0), "clear_item");
    EXPECT_EQ(style(0), hover);  // still under the pointer
    stage.host.mouse_move({900, 600});
    stage.frames();
    EXPECT_NE(style(0), hover);
    EXPECT_NE(style(0), filled);
    EXPECT_EQ(stage.finish(), 0);
}

// The hold's title and the store's in the bold face, the face of the cells' badges, and the store's credits in the
// regular one, each at its own size and colour; the store's title stands on the left, its credits on the right.
TEST(TradeScreen, TheTitlesWearTheirFacesSizesAndColours) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    const auto face = [&](const std::string& label) {
        return stage.get(label, "theme_override_fonts/font").object_id();
    };
    const std::uint64_t bold = face(cell(0) + "/Qty");
    ASSERT_NE(bold, 0U);
    EXPECT_EQ(face(kTitle), bold);
    EXPECT_NE(face(kCredits), 0U);
    EXPECT_NE(face(kCredits), bold);
    EXPECT_EQ(stage.get(kTitle, "theme_override_font_sizes/font_size").as_int(), 12);
    EXPECT_EQ(stage.get(kCredits, "theme_override_font_sizes/font_size").as_int(), 11);
    EXPECT_EQ(stage.get(kTitle, "theme_override_colors/font_color").as_color(), (h::Color{0.0F, 0.667F, 1.0F, 1.0F}));
    EXPECT_EQ(stage.get(kCredits, "theme_override_colors/font_color").as_color(), (h::Color{0.0F, 1.0F, 0.0F, 1.0F}));
    const std::string store_title = std::string(kVendor) + "/RootVBox/TitleMargin/TitleHBox/Title";
    EXPECT_EQ(stage.text(store_title), "STATION STORE");
    EXPECT_EQ(face(store_title), bold);
    EXPECT_EQ(stage.get(store_title, "theme_override_font_sizes/font_size").as_int(), 12);
    EXPECT_EQ(stage.get(store_title, "theme_override_colors/font_color").as_color(),
              (h::Color{0.0F, 0.667F, 1.0F, 1.0F}));
    EXPECT_EQ(stage.get(store_title, "horizontal_alignment").inum(), 0);
    EXPECT_EQ(stage.get(kCredits, "horizontal_alignment").inum(), 2);
    EXPECT_EQ(stage.finish(), 0);
}

// A row of goods names them in the bold face over their price in the regular one; its Buy button's text is pale green.
TEST(TradeScreen, TheStoresGoodsWearTheirFacesSizesAndColours) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    const std::string row = std::string(kVendor) + "/RootVBox/Scroll/ItemList/Row3/HBox";
    const std::uint64_t bold = stage.get(kTitle, "theme_override_fonts/font").object_id();
    const std::uint64_t regular = stage.get(kCredits, "theme_override_fonts/font").object_id();
    ASSERT_NE(bold, regular);
    struct Case {
        std::string label;
        std::uint64_t face;
        std::int64_t size;
        h::Color colour;
    };
    const std::vector<Case> cases = {
        {row + "/Info/Name", bold, 10, {0.85F, 0.82F, 0.72F, 1.0F}},
        {row + "/Info/Price", regular, 9, {0.0F, 0.8F, 0.0F, 0.9F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(stage.get(c.label, "theme_override_fonts/font").object_id(), c.face);
        EXPECT_EQ(stage.get(c.label, "theme_override_font_sizes/font_size").as_int(), c.size);
        EXPECT_EQ(stage.get(c.label, "theme_override_colors/font_color").as_color(), c.colour);
    }
    EXPECT_EQ(stage.get(row + "/Buy", "theme_override_font_sizes/font_size").as_int(), 9);
    EXPECT_EQ(stage.get(row + "/Buy", "theme_override_colors/font_color").as_color(),
              (h::Color{0.7F, 1.0F, 0.7F, 1.0F}));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(TradeScreen, APurchaseIntoAFullHoldIsRefunded) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(stage.call(kCargo, "add_item", {"good" + std::to_string(i)}).as_bool());
    EXPECT_FALSE(stage.call(kCargo, "add_item", {"one more"}).as_bool());
    EXPECT_FALSE(stage.call(kCargo, "add_item", {""}).as_bool());
    stage.host.click(TradeStage::kBuy);
    stage.frames();
    EXPECT_EQ(stage.text(kCredits), "10,000 cr");
    EXPECT_EQ(stage.text(kTitle), "SHIP CARGO  20 / 20");
    EXPECT_EQ(stage.finish(), 0);
}

// A script empties the hold as a sale or a drag out would: the cells show each change at once.
TEST(TradeScreen, AUnitTakenOrACellClearedByAScriptShowsAtOnce) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    for (int i = 0; i < 3; ++i) stage.call(kCargo, "add_item", {"fuel"});
    ASSERT_EQ(stage.text(cell(0) + "/Qty"), "x3");
    stage.call(kCargo, "remove_item_at", {0});
    EXPECT_EQ(stage.call(cell(0), "get_quantity").as_int(), 2);
    EXPECT_EQ(stage.text(cell(0) + "/Qty"), "x2");
    stage.call(kCargo, "clear_slot", {0});
    EXPECT_EQ(stage.call(cell(0), "get_item_id").text(), "");
    EXPECT_FALSE(stage.visible(cell(0) + "/Qty"));
    EXPECT_EQ(stage.text(kTitle), "SHIP CARGO  0 / 20");
    EXPECT_EQ(stage.finish(), 0);
}

TEST(TradeScreen, TheStoreStopsAtItsCreditsAndAnEmptyCellSellsNothing) {
    TradeStage stage;
    ASSERT_TRUE(stage.host.started());
    auto& sold = stage.listen(kVendor, "item_sold");
    stage.host.drag(TradeStage::kCell0, TradeStage::kStore);
    stage.frames();
    EXPECT_EQ(sold.count, 0);

    stage.call(kVendor, "set_credits", {99});
    stage.host.click(TradeStage::kBuy);
    stage.frames();
    EXPECT_EQ(stage.text(kCredits), "99 cr");
    EXPECT_EQ(stage.text(kTitle), "SHIP CARGO  0 / 20");
    stage.call(kVendor, "add_credits", {-1599});
    EXPECT_EQ(stage.text(kCredits), "-1,500 cr");
    stage.call(kVendor, "_on_buy_pressed", {10});  // no such row: the call fails
    EXPECT_EQ(stage.call(kVendor, "get_credits").as_int(), -1500);
    EXPECT_GT(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::widgets_test
