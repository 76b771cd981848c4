// Every engine class of the shipped library, as the engine sees it once the library has loaded in the editor: its
// base, the callbacks its lookup answers, its properties (order, type, hint, usage, accessors) with the values a
// fresh instance holds, its methods and signals as members.txt lists them, and the class reference it hands to the
// editor's help.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime.h"
#include "ov_host/host.h"

namespace ov::classes_test {
namespace {

namespace h = ov::host;

// Engine value types and flags, as the engine numbers them.
constexpr int kBool = 1, kInt = 2, kFloat = 3, kString = 4, kVector2 = 5, kColor = 20, kObject = 24, kArray = 28;
constexpr std::uint32_t kExported = 6;  // PROPERTY_USAGE_DEFAULT: stored and shown in the inspector
// Usage 0 means neither stored in scenes nor shown in the inspector. Scripts still reach such a
// property by name, so the tests read its value as they do for the exported ones.
constexpr std::uint32_t kScriptOnly = 0;
constexpr std::uint32_t kHintResourceType = 17;
constexpr std::uint32_t kConstMethod = 4;  // METHOD_FLAG_CONST

// One property a class is expected to register. The name also fixes the accessors: the test wants
// "get_" and "set_" put before it with nothing else changed.
struct Prop {
    std::string name;
    int type;
    std::uint32_t usage;
    h::Variant initial;  // nil for a handle: a fresh instance holds none
    // Set for resource handles: the property must then carry the resource-type hint with
    // "Texture2D" as its hint string. For all other properties both must be empty.
    bool texture = false;
};

// What one class should look like. The same rows drive the parameterized test, the check on the
// set of registered classes and the check on the classes of members.txt.
struct Row {
    std::string name, base;
    std::vector<std::string> callbacks;  // besides _ready, which every lookup answers
    // In registration order: the test compares the names as a sequence, so a property that changes
    // place fails just as a missing one does.
    std::vector<Prop> props;
    // Left empty, the test still asks for a brief that is not empty and has no line break, but any
    // wording passes.
    std::string brief;  // where the class's own description is fixed word for word
};

h::Variant v2(float x, float y) { return h::Variant(h::Vector2{x, y}); }
h::Variant rgba(float r, float g, float b, float a) { return h::Variant(h::Color{r, g, b, a}); }
// Nil, used for object and array properties. expect_value never reads it for those two types: it
// asks for a null object or an empty array instead.
const h::Variant kNone;
const h::Variant kWhite = rgba(1, 1, 1, 1);

// A property with default usage. The three builders E, S and texture differ in usage and hint, so
// choosing one in the table is choosing what the engine must report.
Prop E(std::string name, int type, h::Variant initial) {
    return {std::move(name), type, kExported, std::move(initial)};
}
// A property with usage 0, for state that only code sets and reads.
Prop S(std::string name, int type, h::Variant initial) {
    return {std::move(name), type, kScriptOnly, std::move(initial)};
}
// An exported Texture2D handle, expected to be null on a fresh instance.
Prop texture(std::string name) { return {std::move(name), kObject, kExported, kNone, true}; }
h::Variant text(const char* s) { return h::Variant(std::string(s)); }
h::Variant i(std::int64_t n) { return h::Variant(n); }
// Takes a double, so that f(200) gives a floating-point value although the literal is an integer.
h::Variant f(double x) { return h::Variant(x); }
h::Variant b(bool on) { return h::Variant(on); }

// The table is a function-local static, built at the first call and shared by all later ones. A
// class added to the library needs a row here, a "class" entry in members.txt and a new total in
// the count test, or those tests fail.
const std::vector<Row>& rows() {
    // Callbacks may stand in any order here, since the test sorts them; properties may not. The
    // class name becomes part of a test name, so it has to be unique and made of characters gtest
    // accepts there.
    static const std::vector<Row> table = {
        {"OvClockSync", "Node", {"_process"}, {}},
        {"OvNetworkSocket", "Node", {"_process"}, {}},
        {"OvWorld", "Node", {"_physics_process", "_unhandled_input"}, {}},
        {"OvShipVisual",
         "Node2D",
         {"_draw", "_physics_process"},
         {S("player_id", kInt, i(0)),
          S("player_name", kString, text("")),
          S("team", kInt, i(0)),
          S("ship_def_id", kString, text("")),
          S("is_local", kBool, b(false)),
          S("max_velocity", kFloat, f(200)),
          S("max_structure", kFloat, f(100)),
          S("collider_radius", kFloat, f(10)),
          S("current_velocity", kFloat, f(0)),
          S("shield_hp", kFloat, f(0)),
          S("structure_hp", kFloat, f(0)),
          S("is_docked", kBool, b(false)),
          S("stealth_active", kBool, b(false)),
          S("cloak_active", kBool, b(false)),
          S("_remote_cloak_status", kString, text("")),
          S("detector_active", kBool, b(false)),
          S("rapid_missile_active", kBool, b(false)),
          S("_local_ship_ref", kObject, kNone),
          S("hardshield_active", kBool, b(false)),
          S("current_target_id", kInt, i(-1))}},
        {"OvStationVisual",
         "Node2D",
         {"_process"},
         {S("station_id", kInt, i(0)), S("station_name", kString, text("")), S("object_type", kString, text("")),
          S("level", kInt, i(0)), S("team", kInt, i(0)), S("collider_radius", kFloat, f(60)),
          S("shield_hp", kFloat, f(0)), S("structure_hp", kFloat, f(0)), S("max_structure", kFloat, f(100000)),
          S("is_destroyed", kBool, b(false)), S("local_player_id", kInt, i(-1)), S("_is_kos", kBool, b(false))}},
        {"OvZoneObject",
         "Node2D",
         {"_draw"},
         {S("object_id", kString, text("")), S("object_name", kString, text("")), S("object_type", kString, text("")),
          S("level", kInt, i(0)), S("destination", kString, text(""))}},
        {"OvTargetReticule",
         "Node2D",
         {"_draw"},
         {E("diagonal", kFloat, f(0)), E("reticule_color", kColor, rgba(1, 0, 0, 1)), E("line_width", kFloat, f(0)),
          E("corner_ratio", kFloat, f(0))}},
        {"OvSquadBase",
         "Node2D",
         {},
         {S("base_id", kString, text("")), S("base_level", kInt, i(1)), S("structure_hp", kFloat, f(0)),
          S("shield_level", kInt, i(0)), S("missile_ammo", kInt, i(0))},
         "Player-built squad base. Visual loading + server state sync."},
        {"OvGunProjectile",
         "Node2D",
         {},
         {S("fire_id", kInt, i(0)), S("gun_def_id", kString, text(""))},
         "Gun projectile — visual only. Collision handled by OvWorld."},
        {"OvMissileProjectile",
         "Node2D",
         {},
         {S("fire_id", kInt, i(0)), S("missile_def_id", kString, text(""))},
         "Missile projectile — visual only. Homing/collision handled by OvWorld."},
        {"OvSpecialEffect",
         "Node2D",
         {},
         {S("fire_id", kInt, i(0)), S("special_def_id", kString, text(""))},
         "Pulsar / expanding ring special effect. Visual only."},
        {"OvTurret", "Node2D", {}, {}, "Ship/station turret visual. Rotates toward target."},
        {"OvMineEffect",
         "Node2D",
         {"_process"},
         {S("fire_id", kInt, i(0)), S("special_def_id", kString, text("")), S("team", kInt, i(0)),
          S("local_team", kInt, i(0))},
         "Proximity mine — visual only. Collision/damage handled by OvWorld."},
        {"OvFlareEffect", "Node2D", {"_process"}, {S("fire_id", kInt, i(0))}},
        {"OvHardshieldFx",
         "Node2D",
         {"_process"},
         {E("mean_speed", kFloat, f(1.0)), E("std_dev", kFloat, f(0.5)),
          E("shield_color", kColor, rgba(1.0F, 0.94F, 0.42F, 1.0F)), E("hue_spread", kFloat, f(1.0)),
          E("radius", kFloat, f(10.0))}},
        {"OvImpactVfx", "Node2D", {}, {}},
        {"OvExplosionVfx", "Node2D", {}, {}},
        {"OvDebris",
         "Node2D",
         {},
         {S("debris_id", kInt, i(0)), S("visual_id", kInt, i(0)), S("ship_def_id", kString, text(""))}},
        {"OvMeteor",
         "Node2D",
         {"_draw"},
         {S("meteor_id", kString, text("")), S("heading", kFloat, f(0)), S("target_name", kString, text("")),
          S("meteor_type", kInt, i(0)), S("life", kFloat, f(0)), S("time_elapsed", kFloat, f(0))},
         "Destructible meteor. Placeholder visual."},
        {"OvAsteroidVisual",
         "Node2D",
         {"_process"},
         {S("asteroid_id", kInt, i(0)), S("hp", kFloat, f(0)), S("max_hp", kFloat, f(0))}},
        {"OvCargoDrop",
         "Node2D",
         {"_draw"},
         {S("fire_id", kInt, i(0)), S("def_id", kString, text("")), S("quantity", kInt, i(0))},
         "Floating cargo drop. No process, just a placeholder circle."},
        {"OvUiController",
         "Node2D",
         {"_process"},
         {E("test_mode", kBool, b(false)), E("dev_mode", kBool, b(false)), E("auth_port", kInt, i(2125)),
          E("test_username", kString, text("")), E("test_password", kString, text("")),
          E("test_ship_def", kString, text("human_hornet")), E("zone_id", kInt, i(200))},
         "Top-level UI orchestrator. Owns the current [code]UiScene[/code] and delegates to it. Zero game logic — "
         "just owns the scene lifecycle."},
        {"OvMainMenu", "Control", {"_process"}, {}},
        {"MenuSignalHandler", "Node", {}, {}},
        {"OvStatusBar",
         "MarginContainer",
         {},
         {E("field_name", kString, text("Field")), E("max_value", kFloat, f(100)), E("current_value", kFloat, f(100)),
          E("bar_style", kInt, i(0)), E("is_na", kBool, b(false)), E("label_color", kColor, kWhite)}},
        {"OvInfoBar",
         "MarginContainer",
         {},
         {E("latency", kFloat, f(0.013F)), E("frame_rate", kFloat, f(120)), E("text_color", kColor, kWhite)}},
        {"OvTargetInfo",
         "PanelContainer",
         {},
         {E("target_name", kString, text("Unknown")), E("target_location", kVector2, v2(0, 0)),
          E("current_location", kVector2, v2(0, 0)), E("target_bounty", kInt, i(0)), E("is_hostile", kBool, b(false)),
          E("target_shields", kFloat, f(100)), E("target_structure", kFloat, f(100)), E("no_target", kBool, b(true)),
          texture("target_icon"), E("target_team", kInt, i(0)), E("target_heading", kFloat, f(0))}},
        {"OvCurrentInfo",
         "PanelContainer",
         {},
         {E("player_name", kString, text("Commander")), E("funds", kInt, i(0)), E("team", kInt, i(0)),
          E("bounty", kInt, i(0)), E("score", kInt, i(0))}},
        {"OvMessagePanel", "PanelContainer", {}, {E("message_type", kInt, i(0))}},
        {"OvChatLog", "PanelContainer", {}, {S("unfocused_last_frame", kBool, b(false))}},
        {"OvNewsPanel", "PanelContainer", {}, {}},
        {"OvShipSelector", "PanelContainer", {}, {}},
        {"OvTeamSelector", "PanelContainer", {}, {}},
        {"OvRadar",
         "PanelContainer",
         {},
         {E("center_position", kVector2, v2(0, 0)), E("sector_width", kInt, i(1000)), E("sector_height", kInt, i(1000)),
          E("grid_color", kColor, kWhite), S("radar_points", kArray, kNone)},
         "Radar minimap — draws points and grid on a pixel image."},
        {"OvOnlinePlayers", "RichTextLabel", {}, {}},
        {"OvServerMessage", "Control", {}, {}},
        {"OvMenuButton",
         "TextureRect",
         {"_gui_input"},
         {texture("background_texture"), texture("texture_normal"), texture("texture_hover"),
          texture("texture_pressed"), E("button_label", kString, text("Menu")), E("disabled", kBool, b(false))}},
        {"OvDebugMenu", "CanvasLayer", {}, {}},
        {"OvGalaxyMap", "CanvasLayer", {"_process", "_unhandled_input"}, {}},
        {"GalaxyCanvas", "Control", {"_draw"}, {}},
        {"OvSectorMap", "CanvasLayer", {"_process", "_unhandled_input"}, {}},
        {"MapCanvas", "Control", {"_draw", "_gui_input"}, {}},
        {"OvVendorPanel", "PanelContainer", {"_can_drop_data", "_drop_data"}, {}},
        {"OvCargoPanel", "PanelContainer", {}, {}},
        {"OvInventorySlot",
         "PanelContainer",
         {"_can_drop_data", "_drop_data", "_get_drag_data", "_gui_input"},
         {E("slot_index", kInt, i(0))},
         "A single inventory grid cell. Shows an item icon and optional quantity badge. Supports Godot&#39;s "
         "built-in drag-and-drop as both source and target."},
        {"OvTradeCoordinator", "Control", {}, {}},
        {"OvE2EScenario", "Node2D", {"_process"}, {}},
    };
    return table;
}

// Turns the five named XML entities back into characters, in one pass from left to right. What has
// been written to out is not looked at again, so "&amp;lt;" becomes "&lt;" and not "<".
std::string unescaped(std::string s) {
    // Numeric references are not among these and stay as they are, which is why the brief expected
    // of OvInventorySlot has "&#39;" in it.
    static const std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    std::string out;
    for (std::size_t at = 0; at < s.size();) {
        bool replaced = false;
        for (auto [entity, plain] : kEntities)
            if (s.compare(at, entity.size(), entity) == 0) {
                out += plain;
                at += entity.size();
                replaced = true;
                break;
            }
        // No entity starts here, so one byte is copied as it is. Either way the position moves on,
        // so the loop ends, and a lone "&" passes through unchanged.
        if (!replaced) out += s[at++];
    }
    return out;
}

// Returns the unescaped text between the first open marker and the first close marker after it, or
// nothing when either is missing. An element that is present but empty gives an empty string, so
// callers can tell the two apart.
std::optional<std::string> between(const std::string& xml, std::string_view open, std::string_view close) {
    const auto start = xml.find(open);
    if (start == std::string::npos) return std::nullopt;
    // The search starts behind the open marker, so a close marker earlier in the page is not taken
    // for its end.
    const auto end = xml.find(close, start + open.size());
    if (end == std::string::npos) return std::nullopt;
    return unescaped(xml.substr(start + open.size(), end - start - open.size()));
}

// The engine loads the library as the editor does: the Editor level runs, so the help gets the class references.
class Classes : public ::testing::TestWithParam<Row> {
protected:
    // Loading the library is done once per suite, not once per test. To gtest the TEST_P cases
    // (AllOfThem/Classes) and the TEST_F cases (Classes) are two suites, so when one process runs
    // both, each gets a host of its own.
    static void SetUpTestSuite() {
        host_ = new h::Host({.project_dir = OV_GAME_DIR,
                             .library = OV_CLIENT_LIB,
                             .main_scene = "-",
                             .autoloads = false,
                             .echo = std::getenv("OV_HOST_ECHO") != nullptr,
                             .editor = true});
    }
    // The shutdown is a check too: a result other than 0 fails the suite and prints the errors the
    // host gathered. It has to come before the delete, which ends the host.
    static void TearDownTestSuite() {
        EXPECT_EQ(host_->shutdown(), 0) << ::testing::PrintToString(host_->errors_text());
        delete host_;
        host_ = nullptr;
    }
    // The class references the help got for the class of that name.
    static std::vector<const std::string*> references_of(const std::string& name) {
        // These point into the list that help() hands out, not to copies, so they must not be kept
        // beyond the host's life.
        std::vector<const std::string*> out;
        // The quote that closes the name is part of the search text, so a class whose name merely
        // begins with the wanted one does not match.
        for (const auto& xml : host_->help())
            if (xml.find("<class name=\"" + name + "\"") != std::string::npos) out.push_back(&xml);
        return out;
    }
    static h::Host* host_;
};
h::Host* Classes::host_ = nullptr;

// Compares in the way the expected type asks for. The type the engine reports is checked by the
// caller, so this function looks at the value alone.
void expect_value(const h::Variant& got, const Prop& want, const std::string& where) {
    switch (want.type) {
        case kBool:
            EXPECT_EQ(got.booleanize(), want.initial.booleanize()) << where;
            break;
        case kInt:
            EXPECT_EQ(got.as_int(), want.initial.as_int()) << where;
            break;
        case kFloat:
            // Both sides are narrowed to float before the comparison. 0.013F widened to double is
            // not the double 0.013, but after narrowing the two are equal, so it does not matter
            // in which precision the class keeps its member.
            EXPECT_EQ(static_cast<float>(got.num()), static_cast<float>(want.initial.num())) << where;
            break;
        case kString:
            EXPECT_EQ(got.text(), want.initial.text()) << where;
            break;
        case kVector2:
            EXPECT_EQ(got.as_vector2(), want.initial.as_vector2()) << where;
            break;
        case kColor:
            EXPECT_EQ(got.as_color(), want.initial.as_color()) << where;
            break;
        case kObject:
            // The table's value plays no part here: a handle must be null until something sets it.
            EXPECT_EQ(got.object(), nullptr) << where;
            break;
        case kArray:
            // Only the size is compared, as a fresh array is expected to be empty.
            EXPECT_EQ(got.as_array().size(), 0U) << where;
            break;
        default:
            // Reached when a row uses a type that has no case above. A new type in the table needs
            // its own case here, otherwise each property of that type fails.
            ADD_FAILURE() << where << ": no such type in the table";
    }
}

// Runs once per row. The tests of a suite share one host, so this one leaves nothing behind: it
// makes one instance, reads it and destroys it.
TEST_P(Classes, AreRegisteredAsTheEngineSeesThem) {
    const Row& row = GetParam();
    ASSERT_TRUE(host_->started());
    // The host's error count runs on through the whole suite. Comparing with the count at the
    // start makes a test answer only for errors raised while it ran.
    const int errors_before = host_->errors();

    EXPECT_EQ(host_->parent_of(row.name), row.base);

    // A copy, because the row is const and shared. _ready is added here so that the table need not
    // repeat it, and sorting frees the table from any order.
    std::vector<std::string> callbacks = row.callbacks;
    callbacks.push_back("_ready");
    std::sort(callbacks.begin(), callbacks.end());
    EXPECT_EQ(host_->callbacks(row.name), callbacks);

    const auto props = host_->properties(row.name);
    std::vector<std::string> names, want_names;
    for (const auto& p : props) names.push_back(p.name);
    for (const auto& p : row.props) want_names.push_back(p.name);
    // This must stop the test when it fails: the loop below uses one index for both lists, and
    // row.props[n] would run past its end if the engine had more properties than the row.
    ASSERT_EQ(names, want_names);

    // A fresh instance, as a scene or script would create it: only the constructor has run.
    h::Object* node = h::instantiate_class(host_->runtime(), row.name);
    ASSERT_NE(node, nullptr);
    for (std::size_t n = 0; n < props.size(); ++n) {
        const auto& got = props[n];
        const auto& want = row.props[n];
        const std::string where = row.name + "." + want.name;
        EXPECT_EQ(got.type, want.type) << where;
        EXPECT_EQ(got.usage, want.usage) << where;
        EXPECT_EQ(got.hint, want.texture ? kHintResourceType : 0U) << where;
        EXPECT_EQ(got.hint_string, want.texture ? "Texture2D" : "") << where;
        // The prefix goes before the name as it stands, leading underscore included: "_is_kos" is
        // read through "get__is_kos", with two underscores.
        EXPECT_EQ(got.getter, "get_" + want.name) << where;
        EXPECT_EQ(got.setter, "set_" + want.name) << where;
        h::Variant value;
        // Reads through the engine's property lookup by name, so the registered getter path is
        // tried as well as the initial value.
        ASSERT_TRUE(h::get_property(host_->runtime(), node, h::StringName(want.name), value)) << where;
        expect_value(value, want, where);
    }
    // The instance was never put into a scene, so the test has to destroy it itself.
    h::destroy_object(host_->runtime(), node);

    // Its class reference: one, with a brief.
    const std::vector<const std::string*> references = references_of(row.name);
    ASSERT_EQ(references.size(), 1U) << row.name;
    const std::string& xml = *references.front();
    // The page must name the same base that parent_of gave above, so the help and the registration
    // cannot drift apart.
    EXPECT_NE(xml.find("inherits=\"" + row.base + "\""), std::string::npos) << xml;
    const auto brief = between(xml, "<brief_description>", "</brief_description>");
    ASSERT_TRUE(brief) << xml;
    EXPECT_FALSE(brief->empty()) << row.name;
    // A "[br]" here would mean that the brief runs over more than one line of text.
    EXPECT_EQ(brief->find("[br]"), std::string::npos) << row.name;
    if (!row.brief.empty()) {
        EXPECT_EQ(*brief, row.brief);
    }
    // Comes last so that it covers creating, reading and destroying the instance as well as the
    // lookups.
    EXPECT_EQ(host_->errors(), errors_before) << ::testing::PrintToString(host_->errors_text());
}

// Each case is named after its class, so a failure names the class at once and one class can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(AllOfThem, Classes, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });

// The parameterized test finds what is wrong with a listed class; this one finds classes that are
// registered but have no row, and rows without a class.
TEST_F(Classes, AreTheFortySevenOfTheLibraryAndNoOther) {
    // The fixed number catches a class that vanished from the library and the table together,
    // which the comparison of the two lists below would let pass.
    EXPECT_EQ(rows().size(), 47U);
    std::vector<std::string> ours;
    // The runtime's class list holds the engine's own classes too; is_ext picks out those that
    // came from the extension.
    for (const auto& [name, cls] : host_->runtime().classes)
        if (cls->is_ext) ours.push_back(name);
    std::sort(ours.begin(), ours.end());
    std::vector<std::string> want;
    for (const auto& row : rows()) want.push_back(row.name);
    std::sort(want.begin(), want.end());
    // Both lists are sorted, so this compares the names alone and not the order of registration. A
    // name listed twice in the table fails too.
    EXPECT_EQ(ours, want);
    // One reference per class: the help gets nothing twice.
    EXPECT_EQ(host_->help().size(), rows().size());
}

// A method's description reaches the help on its class's page, from every block of methods of a class.
TEST_F(Classes, TheHelpCarriesTheMembersDescriptions) {
    // Only the start of each description is given, so the text after it can change without
    // touching this test.
    const struct {
        std::string owner, member, starts;
    } cases[] = {
        {"OvWorld", "clear_world", "Per-zone wipe: drops every visual node"},
        {"OvWorld", "cancel_warp_gate_spinup", "Asks the zone server to cancel the spin-up."},
        {"OvE2EScenario", "exit_code", "Exit code to pass to [code]get_tree().quit()[/code]."},
    };
    for (const auto& c : cases) {
        const std::vector<const std::string*> references = references_of(c.owner);
        ASSERT_EQ(references.size(), 1U) << c.owner;
        const std::string& xml = *references.front();
        // Cuts out the one method first, so that the description found next belongs to it and not
        // to an earlier method on the page. The search text ends the tag right after the name.
        const auto method = between(xml, "<method name=\"" + c.member + "\">", "</method>");
        ASSERT_TRUE(method) << c.owner << "." << c.member << " is not on its page";
        const auto text = between(*method, "<description>", "</description>");
        ASSERT_TRUE(text) << *method;
        EXPECT_TRUE(text->starts_with(c.starts)) << c.owner << "." << c.member << ": " << *text;
    }
}

// A member of a class as members.txt writes it: "name(arg, ...)", then " const" for a const method.
struct Member {
    std::string name;
    std::vector<std::string> arguments;
    bool is_const = false;
};

// The one written form that all comparisons use, for instance "move(x, y) const". Registered and
// listed members both go through here, so spacing in members.txt cannot cause a difference.
std::string text_of(const Member& m) {
    std::string out = m.name + "(";
    for (std::size_t n = 0; n < m.arguments.size(); ++n) out += (n == 0 ? "" : ", ") + m.arguments[n];
    return out + ")" + (m.is_const ? " const" : "");
}

// The reverse of text_of: "move(x, y) const" gives the name "move", the arguments "x" and "y" and
// is_const true. A line without "(", or with ")" before it, throws, which fails the test that
// reads the list.
Member member_of(std::string_view line) {
    Member m;
    const auto open = line.find('('), close = line.find(')');
    if (open == std::string_view::npos || close < open) throw std::runtime_error("not a member: " + std::string(line));
    m.name = line.substr(0, open);
    for (std::string_view rest = line.substr(open + 1, close - open - 1); !rest.empty();) {
        // With no comma left, find gives npos and the minimum turns that into the rest's length,
        // so the last argument takes all that remains.
        const auto comma = std::min(rest.find(','), rest.size());
        std::string_view argument = rest.substr(0, comma);
        while (argument.starts_with(' ')) argument.remove_prefix(1);
        m.arguments.emplace_back(argument);
        // Skips the comma too, but never more than is left. For "x, y" the first round removes 2
        // characters and leaves " y"; the second would remove 3 and is held to 2, which empties
        // the rest and ends the loop.
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    // Has to match exactly: any other text after the bracket leaves the method non-const.
    m.is_const = line.substr(close + 1) == " const";
    return m;
}

// A class's members as the list gives them: its methods in blocks (one, unless the class's methods come from
// several source files), and its signals.
struct Listed {
    std::vector<std::vector<Member>> blocks;
    std::vector<Member> signals;
};

// Reads members.txt line by line: "class X" opens a class, "block " starts a new group of methods,
// "signal " adds a signal, and any other line is a method of the current block. Blank lines and
// lines starting with "#" are skipped.
std::map<std::string, Listed> listed_members() {
    // The checkout is found at run time through the environment, so this variable must be set for
    // the test to run.
    const char* checkout = std::getenv("OV_SOURCE_DIR");
    if (checkout == nullptr) throw std::runtime_error("OV_SOURCE_DIR names the checkout");
    std::ifstream file(std::string(checkout) + "/client/tests/classes/members.txt");
    if (!file) throw std::runtime_error("no members.txt in the checkout");
    std::map<std::string, Listed> out;
    Listed* current = nullptr;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line.starts_with('#')) continue;
        if (line.starts_with("class ")) {
            // The lookup creates the entry, so a class without members still appears in the
            // result. The pointer stays good while more classes are added, since a std::map does
            // not move its elements.
            current = &out[line.substr(6)];
            continue;
        }
        if (current == nullptr) throw std::runtime_error("a member before any class: " + line);
        if (line.starts_with("block ")) {
            // Only the start of the line counts; whatever follows "block " is not kept.
            current->blocks.emplace_back();
        } else if (line.starts_with("signal ")) {
            current->signals.push_back(member_of(std::string_view(line).substr(7)));
        } else {
            // Methods that come before any "block " line get a first block of their own, so a
            // class with a single block needs no such line.
            if (current->blocks.empty()) current->blocks.emplace_back();
            current->blocks.back().push_back(member_of(line));
        }
    }
    return out;
}

// The member as registered, written as the list writes it: an argument the list leaves free is "_".
std::string text_against(Member got, const std::vector<Member>& listed) {
    for (const Member& want : listed)
        if (want.name == got.name && want.arguments.size() == got.arguments.size())
            for (std::size_t n = 0; n < want.arguments.size(); ++n)
                if (want.arguments[n] == "_") got.arguments[n] = "_";
    return text_of(got);
}

// What differs between the members registered and those listed, or nothing.
std::string difference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    if (got == want) return "";
    std::string out;
    for (const auto& w : want)
        if (std::find(got.begin(), got.end(), w) == got.end()) out += "\n  lacks " + w;
    for (const auto& g : got)
        if (std::find(want.begin(), want.end(), g) == want.end()) out += "\n  has " + g + ", which is not listed";
    if (!out.empty()) return out;
    // Here each side contains every member of the other, so a different length can only come from
    // repeats.
    if (got.size() != want.size()) return "\n  has some of them twice";
    // The lists have equal length but are not equal, so mismatch stops before the end and both
    // iterators may be read.
    const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin());
    return "\n  has them in another order: " + *g + " where the list has " + *w;
}

// Every class offers scripts the methods and signals of members.txt: a method dropped, renamed, given other
// arguments or another const flag, or moved out of its place fails here. The blocks of OvWorld stand in the order
// the engine met them, each whole and in its own order.
TEST_F(Classes, OfferScriptsTheMethodsAndSignalsTheyList) {
    const std::map<std::string, Listed> listed = listed_members();
    std::vector<std::string> classes, want_classes;
    for (const auto& [name, members] : listed) classes.push_back(name);
    for (const auto& row : rows()) want_classes.push_back(row.name);
    std::sort(want_classes.begin(), want_classes.end());
    // The names from the map are already in order, so only those from the table had to be sorted.
    EXPECT_EQ(classes, want_classes);

    const h::Runtime& rt = host_->runtime();
    for (const auto& [name, members] : listed) {
        const h::ClassInfo* cls = rt.find_class(name);
        ASSERT_NE(cls, nullptr) << name;
        std::vector<Member> methods;
        // One flat list over all blocks, because text_against needs to find a method whichever
        // block it is in.
        for (const auto& block : members.blocks) methods.insert(methods.end(), block.begin(), block.end());

        std::vector<std::string> got;
        // The store holds the methods of all classes. Filtering it in one walk keeps its order,
        // and that order is what the comparison below tests.
        for (const auto& m : rt.method_store) {
            if (m->owner != cls || !m->is_ext) continue;
            Member registered{m->name.str(), {}, (m->ext.flags & kConstMethod) != 0};
            for (const auto& argument : m->args) registered.arguments.push_back(argument.name);
            got.push_back(text_against(registered, methods));
        }
        // The blocks in the order of their first methods' places among those registered.
        std::vector<const std::vector<Member>*> blocks;
        for (const auto& block : members.blocks) blocks.push_back(&block);
        // Where a block belongs is read from its first method. An empty block, or one whose first
        // method is not registered, gets got.size() and so goes to the end.
        const auto place = [&](const std::vector<Member>* block) {
            return block->empty() ? got.size()
                                  : static_cast<std::size_t>(
                                        std::find(got.begin(), got.end(), text_of(block->front())) - got.begin());
        };
        // If the second listed block starts at place 0 and the first at place 5, they change
        // places. The sort is stable, so blocks with equal places keep the order of the list. Only
        // whole blocks move: a method out of order inside its block still fails.
        std::stable_sort(blocks.begin(), blocks.end(), [&](auto* a, auto* b) { return place(a) < place(b); });
        std::vector<std::string> want;
        for (const auto* block : blocks)
            for (const Member& m : *block) want.push_back(text_of(m));
        const std::string methods_differ = difference(got, want);
        EXPECT_TRUE(methods_differ.empty()) << name << "'s methods:" << methods_differ;

        std::vector<std::string> got_signals, want_signals;
        // Walks the store rather than the class's own signals, so that the names come in the
        // store's order; the class's entries only tell, by pointer, which signals are its own.
        for (const auto& s : rt.signal_store)
            if (std::any_of(cls->signals.begin(), cls->signals.end(),
                            [&](const auto& entry) { return entry.second == s.get(); })) {
                Member signal{s->name.str(), {}, false};
                for (const auto& argument : s->args) signal.arguments.push_back(argument.name);
                got_signals.push_back(text_of(signal));
            }
        // Signals are compared without text_against, so "_" is no wildcard here and each argument
        // name has to match.
        for (const Member& s : members.signals) want_signals.push_back(text_of(s));
        const std::string signals_differ = difference(got_signals, want_signals);
        EXPECT_TRUE(signals_differ.empty()) << name << "'s signals:" << signals_differ;
    }
}

// What a fresh instance holds that no property shows, where a method reads it.
TEST_F(Classes, FreshInstancesAnswerTheirStartingState) {
    struct Case {
        const char* cls;
        const char* method;
        std::int64_t want;
    };
    // For example, get_ship on a new OvShipSelector must answer 3 before anything has been chosen.
    for (const Case& c : {Case{"OvShipSelector", "get_ship", 3}, Case{"OvTeamSelector", "get_team", 0},
                          Case{"OvVendorPanel", "get_credits", 10000}}) {
        h::Object* node = h::instantiate_class(host_->runtime(), c.cls);
        // The method is called by name through the runtime, as a script would do, so it must be
        // registered and not merely exist in the class.
        EXPECT_EQ(h::call(host_->runtime(), node, c.method).as_int(), c.want) << c.cls << "." << c.method;
        h::destroy_object(host_->runtime(), node);
    }
}

}  // namespace
}  // namespace ov::classes_test
