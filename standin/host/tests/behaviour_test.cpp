// What the host shares with the engine beyond the probe: stepped tweens, text entry, buttons, Control geometry,
// recorded drawing, textures from images, and input actions.
#include <gtest/gtest.h>

#include "support.h"

namespace ov::host::test {
namespace {

// The offsets matter to the tests. Main covers 400 by 300, Name spans x 10 to 200 and y 10 to 40,
// Go spans x 10 to 110 and y 50 to 80. Clicks at {50, 20}, {60, 65} and {300, 200} are chosen to
// hit Name, Go and bare Main, so moving a control means moving those points.
const char* kUi = R"([gd_scene format=3]

[node name="Main" type="Control"]
offset_right = 400.0
offset_bottom = 300.0

[node name="Name" type="LineEdit" parent="."]
offset_left = 10.0
offset_top = 10.0
offset_right = 200.0
offset_bottom = 40.0

[node name="Go" type="Button" parent="."]
offset_left = 10.0
offset_top = 50.0
offset_right = 110.0
offset_bottom = 80.0
text = "Go"

[node name="Ship" type="Node2D" parent="."]
)";

// Binds the action "fire" to keycode 32, the number the input tests hand to host.key. The two have
// to change together.
const char* kInput = R"(
[input]

fire={
"deadzone": 0.2,
"events": [Object(InputEventKey,"keycode":32)]
}
)";

// Members are built in the order written and destroyed in reverse, so the project exists before
// the host reads its options and outlasts it. r refers into host and must stay below it.
struct Ui : testing::Test {
    Project project = scene_project(kUi, kInput);
    Host host{project.options()};
    Runtime& r = host.runtime();
    Object* at(const char* path) { return host.node(path); }
    // Each test on this fixture also requires a run without engine errors. One that provokes an
    // error on purpose has to call clear_log() before it ends, or it fails here.
    void TearDown() override { EXPECT_EQ(host.shutdown(), 0) << testing::PrintToString(host.errors_text()); }
};

TEST_F(Ui, PropertyTweensInterpolateOverSteppedTimeAndFinish) {
    Object* ship = at("Ship");
    Variant tween = call(r, ship, "create_tween");
    // The target value has the property's own type, Vector2, and the duration is written 1.0 so
    // that it arrives as a FLOAT and not an INT.
    Variant tweener = call(r, tween.object(), "tween_property",
                           {Variant(ship), Variant(NodePath("position")), Variant(Vector2{100, 0}), Variant(1.0)});
    call(r, tweener.object(), "set_trans", {Variant(int64_t(r.global_constants["TRANS_QUAD"]))});
    call(r, tweener.object(), "set_ease", {Variant(int64_t(r.global_constants["EASE_OUT"]))});
    // Connected before the first step, so an early finish would be counted and caught by the zero
    // check halfway.
    Recorder finished;
    connect(r, tween.object(), "finished", finished.callable());
    host.step(1.0 / 60, 30);  // half the time: a quadratic ease-out has covered three quarters
    // Thirty steps of 1/60 s make t = 0.5, and the ease-out gives 1 - (1 - 0.5)^2 = 0.75 of the
    // way to 100. The tolerance absorbs the rounding of the summed steps.
    EXPECT_NEAR(host.get("Ship", "position").as_vector2().x, 75.0, 1e-3);
    EXPECT_EQ(finished.calls, 0);
    // One step more than the half that is left. 1/60 has no exact binary form, so sixty of them
    // may add up to just under a second, and the 61st carries the tween over its end.
    host.step(1.0 / 60, 31);
    // Compared exactly: at the end the property must hold the target itself and not a value
    // interpolated close to it.
    EXPECT_EQ(host.get("Ship", "position").as_vector2().x, 100.0f);
    EXPECT_EQ(finished.calls, 1);
    EXPECT_FALSE(call(r, tween.object(), "is_valid").booleanize());
}

TEST_F(Ui, TheRootViewportsCanvasTransformIsTheIdentityUntilItIsSet) {
    Object* root = at("/root");
    // With the identity as canvas transform the position read back equals the one warped to, which
    // shows the default at work before the transform is asked for directly.
    call(r, root, "warp_mouse", {Variant(Vector2{30, 40})});
    EXPECT_EQ(call(r, root, "get_mouse_position").as_vector2().x, 30.0F);
    Variant t = call(r, root, "get_canvas_transform");
    // An ASSERT, because as_transform2d() follows a pointer in the payload without checking the
    // type. Going on with another type would crash the run instead of failing one test.
    ASSERT_EQ(t.type(), Type::TRANSFORM2D);
    EXPECT_EQ(t.as_transform2d(), Transform2D());
    // Scale and origin both differ from the identity, so a setter that dropped either part would
    // be noticed. The values are exact floats, which lets the round trip be compared with ==.
    const Transform2D moved{.x = {2, 0}, .y = {0, 2}, .origin = {-100, 50}};
    call(r, root, "set_canvas_transform", {Variant(moved)});
    EXPECT_EQ(call(r, root, "get_canvas_transform").as_transform2d(), moved);
}

// The tween gets no tweener before its first step. The error shows up in that step and is counted
// once; clearing the log then keeps the fixture's closing check at zero.
TEST_F(Ui, ATweenWithoutStepsIsAnError) {
    Variant tween = call(r, at("Ship"), "create_tween");
    host.step();
    EXPECT_EQ(host.errors(), 1);
    host.clear_log();
}

TEST_F(Ui, EnterSubmitsThenEndsEditingAndEscapeOnlyEndsIt) {
    Object* name = at("Name");
    Recorder submitted, toggled, changed;
    connect(r, name, "text_submitted", submitted.callable());
    connect(r, name, "editing_toggled", toggled.callable());
    connect(r, name, "text_changed", changed.callable());
    // The point lies inside Name. The click gives it the focus and starts editing, which accounts
    // for the first "true" in toggled.
    host.click({50, 20});
    host.step();
    EXPECT_EQ(host.focus_owner(), name);
    host.type_text("Vega");
    host.press_key(host.keycode("KEY_BACKSPACE"));
    host.press_key(host.keycode("KEY_ENTER"));
    host.step();
    EXPECT_EQ(host.get("Name", "text").text(), "Veg");
    // Four typed letters and one backspace make five changes. Enter alters no text and adds none.
    EXPECT_EQ(changed.calls, 5);
    EXPECT_EQ(submitted.seen, std::vector<std::string>{"Veg"});
    // The click opened editing and Enter closed it. The recorder keeps the signal's argument as
    // text, hence the strings.
    EXPECT_EQ(toggled.seen, (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(host.focus_owner(), name) << "the line edit keeps the focus";

    host.press_key(host.keycode("KEY_ENTER"));  // editing again
    host.press_key(host.keycode("KEY_ESCAPE"));
    host.step();
    // Still one: the Enter that reopened editing submitted nothing, and neither did Escape.
    EXPECT_EQ(submitted.calls, 1);
    EXPECT_EQ(toggled.seen, (std::vector<std::string>{"true", "false", "true", "false"}));
    EXPECT_EQ(host.focus_owner(), name);
}

TEST_F(Ui, AClickInsideAButtonPressesItAndOutsideDoesNot) {
    Recorder pressed;
    connect(r, at("Go"), "pressed", pressed.callable());
    // Inside Main but clear of Go, so the click is delivered to the scene and the button alone
    // must stay silent.
    host.click({300, 200});
    host.step();
    EXPECT_EQ(pressed.calls, 0);
    host.click({60, 65});
    host.step();
    EXPECT_EQ(pressed.calls, 1);
    EXPECT_EQ(host.focus_owner(), at("Go"));
    // The leading spaces are part of the check: they show Go at its depth in the printed tree, not
    // just somewhere in the text.
    EXPECT_NE(host.tree_text().find("    Go (Button)"), std::string::npos) << host.tree_text();
}

TEST_F(Ui, AButtonThatIsNoToggleIsPressedWhileThePressIsHeld) {
    EXPECT_FALSE(call(r, at("Go"), "is_pressed").booleanize());
    // Press and release are sent apart here, with three frames between them, because click()
    // leaves no frame in which the held state could be seen.
    host.mouse_button({60, 65}, 1, true);
    host.step(1.0 / 60, 3);
    EXPECT_TRUE(call(r, at("Go"), "is_pressed").booleanize());
    host.mouse_button({60, 65}, 1, false);
    host.step();
    EXPECT_FALSE(call(r, at("Go"), "is_pressed").booleanize());
    // From here on the same click has to leave the button down, where before the release alone let
    // it up.
    call(r, at("Go"), "set_toggle_mode", {Variant(true)});
    host.click({60, 65});
    host.step();
    EXPECT_TRUE(call(r, at("Go"), "is_pressed").booleanize()) << "a toggle stays down after the click";
}

TEST_F(Ui, ContainersPassTheMouseOnLabelsIgnoreItAndOtherControlsStopIt) {
    // The numbers are the filter values: 0 stops the mouse, 1 passes it on, 2 ignores it.
    // PanelContainer and TextureRect are the entries that break the pattern in the test's name, so
    // they should not be tidied into it.
    const std::pair<const char*, int64_t> defaults[] = {
        {"Control", 0},         {"Button", 0},        {"Panel", 0},           {"ColorRect", 0},
        {"Label", 2},           {"VBoxContainer", 1}, {"HBoxContainer", 1},   {"MarginContainer", 1},
        {"ScrollContainer", 1}, {"GridContainer", 1}, {"CenterContainer", 1}, {"PanelContainer", 0},
        {"TextureRect", 1},
    };
    for (const auto& [cls, filter] : defaults) {
        Object* node = construct(cls);
        add_child(r, at("."), node);
        EXPECT_EQ(call(r, node, "get_mouse_filter").inum(), filter) << cls;
    }

    // A click on a bare container reaches the control under it; a panel's stops at the panel; a parent that
    // ignores the mouse hears nothing but lets the click on to its own parent.
    const auto placed = [&](const char* cls, Object* parent, Vector2 where, int64_t filter = -1) {
        Object* node = construct(cls);
        add_child(r, parent, node);
        call(r, node, "set_position", {Variant(where)});
        call(r, node, "set_size", {Variant(Vector2{40, 40})});
        // The default of -1 leaves the class's own filter in place, which is what the plain
        // containers below are there to show. Only the shade sets one.
        if (filter >= 0) call(r, node, "set_mouse_filter", {Variant(filter)});
        return node;
    };
    // The 40 by 40 boxes sit at x 250 and beyond, to the right of Name and Go, so neither of those
    // can catch a click meant for a box.
    placed("VBoxContainer", at("."), {250, 10});
    placed("PanelContainer", at("."), {300, 10});
    Object* shade = placed("Control", at("."), {250, 100}, 2);
    // Lies at {0, 0} within the shade and so covers the same 250 to 290 by 100 to 140. The click
    // at {260, 110} meets this container first, then the shade, then Main.
    placed("HBoxContainer", shade, {0, 0});
    Recorder main, shaded;
    connect(r, at("."), "gui_input", main.callable());
    connect(r, shade, "gui_input", shaded.callable());
    const auto heard = [&](Vector2 where) {
        // Looks for growth and not for an exact number, since one click can reach gui_input as
        // more than one event.
        const int before = main.calls;
        host.click(where);
        host.step();
        return main.calls > before;
    };
    EXPECT_TRUE(heard({260, 20}));
    EXPECT_FALSE(heard({310, 20}));
    // The container passes the click up, the shade stays out of it, and Main hears it. The zero
    // count for shaded below shows that the shade was skipped and did not just forward the event.
    EXPECT_TRUE(heard({260, 110}));
    EXPECT_EQ(shaded.calls, 0);
}

TEST_F(Ui, AScrollContainerKeepsItsBarsAsInternalChildrenAfterItsOwn) {
    Object* scroll = construct("ScrollContainer");
    add_child(r, at("."), scroll);
    Object* first = construct("Control");
    Object* second = construct("Control");
    call(r, scroll, "add_child", {Variant(first)});
    Object* h = call(r, scroll, "get_h_scroll_bar").object();
    Object* v = call(r, scroll, "get_v_scroll_bar").object();
    // Added only after both bars have been fetched, so the order tested below cannot come from the
    // order of creation.
    call(r, scroll, "add_child", {Variant(second)});
    // The lines below dereference both pointers, so a missing bar has to end the test here.
    ASSERT_TRUE(h && v);
    EXPECT_TRUE(h->is("HScrollBar") && v->is("VScrollBar"));
    EXPECT_EQ(h->node->name.str(), "_h_scroll");
    EXPECT_EQ(v->node->name.str(), "_v_scroll");
    EXPECT_EQ(v->node->parent, scroll);
    EXPECT_EQ(call(r, v, "get_mouse_filter").inum(), 0);

    // Counts and indices leave the bars out unless asked for them; an ordinary child added later still comes
    // before the bars, and the bars are found by name.
    EXPECT_EQ(call(r, scroll, "get_child_count").inum(), 2);
    // With the bars included the order is first, second, horizontal, vertical. That gives 4
    // children, and index 3 for the vertical bar.
    EXPECT_EQ(call(r, scroll, "get_child_count", {Variant(true)}).inum(), 4);
    // An index of -1 counts from the end of whichever list is asked for: the last ordinary child
    // here, the vertical bar when internal children are included.
    EXPECT_EQ(call(r, scroll, "get_child", {Variant(int64_t(-1))}).object(), second);
    EXPECT_EQ(call(r, scroll, "get_child", {Variant(int64_t(-1)), Variant(true)}).object(), v);
    EXPECT_EQ(call(r, v, "get_index", {Variant(true)}).inum(), 3);
    EXPECT_EQ(call(r, scroll, "get_node", {Variant(String("_v_scroll"))}).object(), v);
    call(r, scroll, "move_child", {Variant(first), Variant(int64_t(-1))});
    // Moving to -1 means the last ordinary place. first goes from index 0 to 1, behind second, and
    // the bars keep 2 and 3.
    EXPECT_EQ(call(r, first, "get_index", {Variant(true)}).inum(), 1);
    EXPECT_EQ(call(r, scroll, "get_child", {Variant(int64_t(-1)), Variant(true)}).object(), v);
}

TEST_F(Ui, APositionSetBeforeEnteringTheTreeIsAnOffsetFromTheAnchors) {
    Object* badge = construct("Control");
    call(r, badge, "set_anchors_preset", {Variant(int64_t(8))});  // centre
    call(r, badge, "set_position", {Variant(Vector2{10, 20})});
    add_child(r, at("."), badge);
    // Main is 400 by 300, so its centre is {200, 150}, and the offset {10, 20} set earlier is
    // added to it. Had the position been taken as absolute, this would read {10, 20}.
    EXPECT_EQ(call(r, badge, "get_position").as_vector2(), (Vector2{210, 170}));
    call(r, badge, "set_position", {Variant(Vector2{10, 20})});  // inside the tree it is the position
    EXPECT_EQ(call(r, badge, "get_position").as_vector2(), (Vector2{10, 20}));
}

// The pointer call takes bare values: a plain property reads back the same by either call, and a setter with
// behaviour of its own (a Control's position keeps to its anchors) keeps it.
TEST_F(Ui, ThePointerCallStoresAndReadsPropertiesAsTheCheckedCallDoes) {
    const auto ptrcall = fn<void (*)(const void*, void*, const void* const*, void*)>("object_method_bind_ptrcall");
    Object* ship = at("Ship");
    // Starts at a value the getter cannot be expected to return, so that reading 0.0 proves the
    // call wrote its result.
    double turned = -1;
    ptrcall(bind("Node2D", "get_rotation", 1740695150), ship, nullptr, &turned);
    EXPECT_EQ(turned, 0.0);  // never set: the class default

    // These numbers are exact in both float and double, so a change of width on the way in or out
    // cannot upset the comparisons.
    const Vector2 to{12.5F, -3};
    const double heading = 1.25;
    // The call takes an array of addresses, one per argument, each pointing at the bare value. The
    // values must stay alive until the call returns.
    const void* position_args[] = {&to};
    const void* rotation_args[] = {&heading};
    ptrcall(bind("Node2D", "set_position", 743155724), ship, position_args, nullptr);
    ptrcall(bind("Node2D", "set_rotation", 373806689), ship, rotation_args, nullptr);
    // Written by the pointer call and read by the checked one. The pointer getters after this read
    // the same state the other way, so the two paths cannot be keeping separate copies.
    EXPECT_EQ(call(r, ship, "get_position").as_vector2(), to);
    EXPECT_DOUBLE_EQ(call(r, ship, "get_rotation").num(), heading);
    Vector2 read{};
    ptrcall(bind("Node2D", "get_position", 3341600327), ship, nullptr, &read);
    ptrcall(bind("Node2D", "get_rotation", 1740695150), ship, nullptr, &turned);
    EXPECT_EQ(read, to);
    EXPECT_DOUBLE_EQ(turned, heading);

    Object* badge = construct("Control");
    call(r, badge, "set_anchors_preset", {Variant(int64_t(8))});  // centre
    const Vector2 offset{10, 20};
    // A bare bool travels as one byte, and the method's second argument has to be passed
    // explicitly because this call fills in no defaults.
    const uint8_t keep_offsets = 0;
    const void* badge_args[] = {&offset, &keep_offsets};
    ptrcall(bind("Control", "set_position", 2436320129), badge, badge_args, nullptr);
    add_child(r, at("."), badge);
    // The same {200, 150} + {10, 20} as with the checked call. Storing the position as a plain
    // property would have lost the anchors and given {10, 20}.
    EXPECT_EQ(call(r, badge, "get_position").as_vector2(), (Vector2{210, 170}));
}

TEST_F(Ui, DrawingInTheDrawSignalIsRecordedWithItsDefaults) {
    Object* ship = at("Ship");
    auto* rt = &r;
    // Bound to the ship's id. The lambda keeps bare pointers to the runtime and the ship, both of
    // which outlive the step that emits the signal.
    Callable draw = Callable::native(ship->id, [rt, ship](const Variant* const*, int, Variant&) {
        call(*rt, ship, "draw_line", {Variant(Vector2{0, 0}), Variant(Vector2{5, 0}), Variant(Color{1, 0, 0, 1})});
    });
    connect(r, ship, "draw", draw);
    host.step();
    auto draws = host.draws("Ship");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].method, "draw_line");
    // Three arguments were given and five are recorded, so the defaults are filled in before the
    // call is stored. The count is asserted because the next line indexes into it.
    ASSERT_EQ(draws[0].args.size(), 5u);
    EXPECT_EQ(draws[0].args[3].num(), -1.0);  // width, by default
    // A redraw is requested before hiding, so an empty list means that the hidden state held the
    // drawing back and not that no redraw was due.
    call(r, ship, "queue_redraw");
    call(r, ship, "hide");
    host.step();
    EXPECT_TRUE(host.draws("Ship").empty()) << "a hidden item draws nothing";
}

TEST_F(Ui, TexturesMadeFromImagesKeepTheirPixels) {
    Variant image;
    // Static methods have no object, so null is passed in its place, and the new image comes back
    // through the last argument.
    bind_call(bind("Image", "create_empty", 986942177), nullptr,
              {Variant(int64_t(2)), Variant(int64_t(1)), Variant(false), Variant(int64_t(5))}, &image);
    call(r, image.object(), "set_pixel", {Variant(int64_t(1)), Variant(int64_t(0)), Variant(Color{1, 0.5f, 0, 1})});
    Variant texture;
    bind_call(bind("ImageTexture", "create_from_image", 2775144163), nullptr, {image}, &texture);
    auto textures = host.textures();
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].width, 2);
    // Two pixels of four bytes each. The first was never set and stays zero. In the second, 0.5 *
    // 255 = 127.5 is cut to 127 and not rounded up to 128.
    EXPECT_EQ(textures[0].pixels, (std::vector<uint8_t>{0, 0, 0, 0, 255, 127, 0, 255}));
    EXPECT_EQ(call(r, texture.object(), "get_size").as_vector2(), (Vector2{2, 1}));
}

TEST_F(Ui, AKeyPressesItsActionForOneFrameOfJustPressed) {
    Object* input = r.singletons["Input"];
    // Asks the named question about "fire" afresh on each call, so the answer belongs to the
    // latest step.
    auto ask = [&](const char* what) { return call(r, input, what, {Variant(StringName("fire"))}).booleanize(); };
    host.key(32, true);
    host.step();
    EXPECT_TRUE(ask("is_action_pressed"));
    EXPECT_TRUE(ask("is_action_just_pressed"));
    // A step with no new input: the action remains held while its "just" edge, which belongs to
    // one frame, has to lapse.
    host.step();
    EXPECT_TRUE(ask("is_action_pressed"));
    EXPECT_FALSE(ask("is_action_just_pressed"));
    host.key(32, false);
    host.step();
    EXPECT_FALSE(ask("is_action_pressed"));
    EXPECT_TRUE(ask("is_action_just_released"));
}

TEST_F(Ui, APressAndAReleaseWithinOneFrameAreBothJustForThatFrame) {
    Object* input = r.singletons["Input"];
    auto ask = [&](const char* what) { return call(r, input, what, {Variant(StringName("fire"))}).booleanize(); };
    EXPECT_FALSE(ask("is_action_just_pressed")) << "never pressed";
    EXPECT_FALSE(ask("is_action_just_released")) << "never released";

    // Both events arrive before a single step. Comparing the held state from one frame to the next
    // would see no change at all, so the edges have to be recorded from the events themselves.
    host.key(32, true);
    host.key(32, false);
    host.step();
    EXPECT_FALSE(ask("is_action_pressed"));
    EXPECT_TRUE(ask("is_action_just_pressed"));
    EXPECT_TRUE(ask("is_action_just_released"));
    // An empty step must clear both edges, or they would be reported again in each later frame.
    host.step();
    EXPECT_FALSE(ask("is_action_just_pressed"));
    EXPECT_FALSE(ask("is_action_just_released"));

    // Held, then let go and pressed again in one frame: pressed, and both edges seen.
    host.key(32, true);
    host.step();
    host.key(32, false);
    // The key is down before and after this frame, so the held state looks unchanged, yet both the
    // release and the new press have to be reported.
    host.key(32, true);
    host.step();
    EXPECT_TRUE(ask("is_action_pressed"));
    EXPECT_TRUE(ask("is_action_just_pressed"));
    EXPECT_TRUE(ask("is_action_just_released"));
}

TEST_F(Ui, ThemeItemsComeFromTheOverrideThenTheThemesAbove) {
    Object* theme = construct("Theme");
    Variant held(theme);
    call(r, theme, "set_color",
         {Variant(StringName("font_color")), Variant(StringName("Button")), Variant(Color{0, 1, 0, 1})});
    // Set on Main and not on Go, so the colour can reach the button only by a search up through
    // its parents.
    host.set(".", "theme", held);
    Object* go = at("Go");
    // Looks the colour up anew each time. The checks go from the theme's green to the override's
    // red, back to green once that is removed, then to blue from the override written as a
    // property.
    auto color = [&] { return call(r, go, "get_theme_color", {Variant(StringName("font_color"))}).as_color(); };
    EXPECT_EQ(color(), (Color{0, 1, 0, 1}));
    call(r, go, "add_theme_color_override", {Variant(StringName("font_color")), Variant(Color{1, 0, 0, 1})});
    EXPECT_EQ(color(), (Color{1, 0, 0, 1}));
    call(r, go, "remove_theme_color_override", {Variant(StringName("font_color"))});
    EXPECT_EQ(color(), (Color{0, 1, 0, 1}));
    EXPECT_TRUE(host.set("Go", "theme_override_colors/font_color", Variant(Color{0, 0, 1, 1})));  // as scenes write it
    EXPECT_EQ(color(), (Color{0, 0, 1, 1}));
    // Nothing in this scene gives a font size, neither an override nor the theme above, so this is
    // the value that remains when the search finds nothing.
    EXPECT_EQ(call(r, go, "get_theme_font_size", {Variant(StringName("font_size"))}).inum(), 16);
}

TEST(Scenes, AShaderMaterialTakesTheUniformsAsTheSceneWritesThem) {
    Project project = scene_project(R"([gd_scene load_steps=3 format=3]

[ext_resource type="Shader" path="res://stars.gdshader" id="stars"]

[sub_resource type="ShaderMaterial" id="look"]
shader = ExtResource("stars")
shader_parameter/density = 0.25

[node name="Main" type="Node2D"]

[node name="Stars" type="ColorRect" parent="."]
material = SubResource("look")
)");
    // Written before the host is built, because the scene refers to this file as it loads. The
    // shader's default of 0.5 differs from the scene's 0.25, so reading 0.25 shows that the
    // scene's value was applied.
    project.write("stars.gdshader", "shader_type canvas_item;\nuniform float density = 0.5;\n");
    Host host{project.options()};
    Object* material = host.get("Stars", "material").object();
    ASSERT_NE(material, nullptr);
    Runtime& r = host.runtime();
    EXPECT_EQ(call(r, material, "get_shader_parameter", {Variant(StringName("density"))}).as_float(), 0.25);
    call(r, material, "set_shader_parameter", {Variant(StringName("density")), Variant(0.75)});
    EXPECT_EQ(call(r, material, "get_shader_parameter", {Variant(StringName("density"))}).as_float(), 0.75);
    // The uniform belongs to the material and not to the control that uses it, so set has to
    // report failure. The log is cleared afterwards so that the closing check judges the shutdown
    // alone.
    EXPECT_FALSE(host.set("Stars", "shader_parameter/density", Variant(1.0))) << "a control has no uniforms";
    host.clear_log();
    EXPECT_EQ(host.shutdown(), 0);
}

TEST_F(Ui, TheFallbackFontIsAlwaysThereAndIsTheControlsDefault) {
    Variant fallback = call(r, r.singletons["ThemeDB"], "get_fallback_font");
    ASSERT_NE(fallback.object(), nullptr);
    EXPECT_TRUE(fallback.object()->is("Font"));
    EXPECT_EQ(call(r, at("Go"), "get_theme_default_font").object(), fallback.object());
    Object* other = construct("Font");
    Variant held(other);
    call(r, r.singletons["ThemeDB"], "set_fallback_font", {held});
    // The replacement has to be the very object that was passed in, so pointers are compared. held
    // keeps the font in a Variant until the test ends.
    EXPECT_EQ(call(r, r.singletons["ThemeDB"], "get_fallback_font").object(), other);
}

TEST_F(Ui, AControlLearnsItsThemeAfterEnteringAndOnEachOverride) {
    Object* badge = construct("Label");
    Recorder changed;
    // Connected before the badge enters the tree, so a notice sent at once on entering would be
    // counted and would fail the zero check.
    connect(r, badge, "theme_changed", changed.callable());
    add_child(r, at("."), badge);
    EXPECT_EQ(changed.calls, 0) << "deferred until the owner is known";
    host.step();
    EXPECT_EQ(changed.calls, 1);
    call(r, badge, "add_theme_font_size_override", {Variant(StringName("font_size")), Variant(int64_t(20))});
    // No step lies between the override and this check: outside a bulk change the notice comes
    // immediately, unlike the one for entering the tree.
    EXPECT_EQ(changed.calls, 2);
    call(r, badge, "begin_bulk_theme_override");
    call(r, badge, "add_theme_font_size_override", {Variant(StringName("font_size")), Variant(int64_t(22))});
    call(r, badge, "add_theme_color_override", {Variant(StringName("font_color")), Variant(Color{})});
    call(r, badge, "end_bulk_theme_override");
    // Two overrides were made inside the bulk section but only one notice is sent, at its end, so
    // the count goes from 2 to 3.
    EXPECT_EQ(changed.calls, 3);
}

TEST_F(Ui, FilesWrittenUnderUserAreReadBack) {
    Variant f;
    bind_call(bind("FileAccess", "open", 1247358404), nullptr, {Variant("user://settings.txt"), Variant(int64_t(2))},
              &f);
    ASSERT_NE(f.object(), nullptr);
    call(r, f.object(), "store_line", {Variant("volume=3")});
    // Closed before the file is opened again, so that the line is in the file when it is read
    // back. The mode is 2 for writing above and 1 for reading below.
    call(r, f.object(), "close");
    bind_call(bind("FileAccess", "open", 1247358404), nullptr, {Variant("user://settings.txt"), Variant(int64_t(1))},
              &f);
    ASSERT_NE(f.object(), nullptr);
    EXPECT_EQ(call(r, f.object(), "get_line").text(), "volume=3");
    bind_call(bind("FileAccess", "open", 1247358404), nullptr, {Variant("res://project.godot"), Variant(int64_t(2))},
              &f);
    EXPECT_EQ(f.object(), nullptr) << "the project's own files are not written";
}

TEST_F(Ui, TimersAndTicksFollowSteppedTime) {
    Variant timer = call(r, r.tree, "create_timer", {Variant(0.5)});
    Recorder timeout;
    connect(r, timer.object(), "timeout", timeout.callable());
    // frames of 1/64 s sum exactly, so the timer runs out on the 32nd
    EXPECT_EQ(host.step_until([&] { return timeout.calls > 0; }, 100, 1.0 / 64), 32);
    // Thirty-two steps of 1/64 s are 0.5 s, or 500 ms. The clock counts stepped time, so the
    // result does not depend on how fast the test runs.
    EXPECT_EQ(call(r, r.singletons["Time"], "get_ticks_msec").inum(), 500);
}

TEST(HostProbe, RunsInProcessUntilItQuitsAndLeavesNothingBehind) {
    Project project(std::map<std::string, std::string>{});
    // The probe's project is copied into the test's own directory, replacing files already there,
    // so the run cannot alter the original.
    fs::copy(fs::path(OV_PROBE_DIR) / "project", project.dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Options options = project.options();
    options.library = OV_PROBE_LIB;
    Host host(options);
    ASSERT_TRUE(host.started());
    // Stops when the probe asks to quit, in its 12th frame. The limit of 100 only keeps a probe
    // that never quits from hanging the test.
    EXPECT_EQ(host.run_until_quit(1.0 / 60, 100), 12);
    EXPECT_EQ(host.exit_code(), 3);
    auto prints = host.prints();
    EXPECT_NE(std::find(prints.begin(), prints.end(), "> tween finished in frame 4"), prints.end());
    host.shutdown();
    // Asked after shutdown, since objects still in use before then are not leaks.
    EXPECT_EQ(host.leaked(), 0);
    EXPECT_EQ(host.errors(), 4) << "the probe makes four bad calls on purpose: "
                                << testing::PrintToString(host.errors_text());
}

TEST(HostProbe, TheClassDatabaseShowsWhatTheExtensionRegistered) {
    Project project(std::map<std::string, std::string>{});
    fs::copy(fs::path(OV_PROBE_DIR) / "project", project.dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Options options = project.options();
    options.library = OV_PROBE_LIB;
    options.main_scene = "-";
    options.editor = true;
    Host host(options);
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.parent_of("Probe"), "Node2D");
    EXPECT_EQ(host.parent_of("Node2D"), "") << "an engine class is no extension class";

    const auto props = host.properties("Probe");
    // The lines below index both entries, so the count is asserted first. The probe's two
    // properties are also expected in this order.
    ASSERT_EQ(props.size(), 2U);
    EXPECT_EQ(props[0].name, "speed");
    EXPECT_EQ(props[0].type, int(Type::FLOAT));
    EXPECT_EQ(props[0].hint, 0U);
    EXPECT_EQ(props[0].usage, 6U);
    EXPECT_EQ(props[0].getter, "get_speed");
    EXPECT_EQ(props[0].setter, "set_speed");
    EXPECT_EQ(props[1].name, "texture");
    EXPECT_EQ(props[1].type, int(Type::OBJECT));
    EXPECT_EQ(props[1].hint, 17U);  // PROPERTY_HINT_RESOURCE_TYPE
    EXPECT_EQ(props[1].hint_string, "Texture2D");

    // An exact list in alphabetical order, so a callback added to the probe has to be added here
    // too, at its sorted place.
    EXPECT_EQ(host.callbacks("Probe"),
              (std::vector<std::string>{"_draw", "_physics_process", "_process", "_ready", "_unhandled_input"}));

    // The probe documents nothing; what an extension hands the help is kept as given.
    EXPECT_TRUE(host.help().empty());
    const std::string xml = "<class name=\"Probe\" inherits=\"Node2D\"></class>";
    // Calls the interface function directly, as an extension would, with the length passed
    // alongside the text.
    fn<void (*)(const char*, int64_t)>("editor_help_load_xml_from_utf8_chars_and_len")(xml.data(), int64_t(xml.size()));
    EXPECT_EQ(host.help(), std::vector<std::string>{xml});
    host.shutdown();
    EXPECT_EQ(host.leaked(), 0);
}

}  // namespace
}  // namespace ov::host::test

namespace ov::host::test {
namespace {

TEST(Autoloads, TheProjectsAutoloadsComeBeforeTheMainSceneUnlessLeftOut) {
    // The autoload scenes name their root nodes "Any" and "Other", unlike the keys First and
    // Second, so the test can tell which of the two the tree uses.
    Project project({{"project.godot",
                      "config_version=5\n\n[application]\n\nrun/main_scene=\"res://main.tscn\"\n\n"
                      "[autoload]\n\nFirst=\"*res://first.tscn\"\nSecond=\"*res://second.tscn\"\n"},
                     {"first.tscn", "[gd_scene format=3]\n\n[node name=\"Any\" type=\"Node\"]\n"},
                     {"second.tscn", "[gd_scene format=3]\n\n[node name=\"Other\" type=\"Node2D\"]\n"},
                     {"main.tscn", "[gd_scene format=3]\n\n[node name=\"Main\" type=\"Node\"]\n"}});
    // One project serves both passes, while each pass builds and shuts down its own host, so
    // nothing loaded in the first can show up in the second.
    for (const bool autoloads : {true, false}) {
        Options options = project.options();
        options.autoloads = autoloads;
        Host host{options};  // no library: the tree is built all the same
        Object* root = host.node("/root");
        ASSERT_NE(root, nullptr);
        std::vector<std::string> names;
        for (Object* child : root->node->children) names.push_back(child->node->name.str());
        // The nodes carry the autoload keys and not the names from their scenes, in the order of
        // the settings, with the main scene last. With autoloads off, only the main scene is left
        // under the root.
        EXPECT_EQ(names, autoloads ? (std::vector<std::string>{"First", "Second", "Main"})
                                   : (std::vector<std::string>{"Main"}));
        EXPECT_EQ(host.shutdown(), 0) << testing::PrintToString(host.errors_text());
    }
}

}  // namespace
}  // namespace ov::host::test
