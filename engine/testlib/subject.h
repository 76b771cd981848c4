#pragma once
// A class that uses every kind of member the binding offers, for the binding's own tests.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov::testlib {

namespace engine = ov::engine;

class Subject : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<Subject>& c);

    // Methods, one of each shape.
    std::int64_t add(std::int64_t a, std::int64_t b) const { return a + b; }
    float halve(float value) const { return value / 2.0F; }
    std::string greet(const std::string& name) const { return "hello " + name; }
    engine::Vector2 swap(engine::Vector2 v) const { return {v.y, v.x}; }
    engine::Color invert(engine::Color c) const { return {1.0F - c.r, 1.0F - c.g, 1.0F - c.b, c.a}; }
    engine::StringName tag(const engine::StringName& name) const { return engine::StringName(name.utf8() + "!"); }
    engine::Array tally(const engine::Array& items) const;
    engine::Dictionary index(const engine::PackedStringArray& words) const;
    engine::PackedInt64Array doubled(const engine::PackedInt64Array& values) const;
    engine::Variant identity(const engine::Variant& value) const { return value; }
    std::int32_t narrow(std::int32_t value) const { return value; }
    void fail(const std::string& why) { throw std::runtime_error(why); }
    void look_up(const std::string& gun) const;  // a must-succeed lookup in the game's registry
    void ping(double value) const { emit_signal("pinged", value); }
    void befriend(const engine::Node& node) { friend_ = node; }
    bool has_friend() const { return friend_.alive(); }
    std::string friend_name() const;
    Subject* partner(Subject* other) const { return other; }
    std::int64_t extra(std::int64_t x) const { return x * 10; }

    // Properties.
    float speed = 1.5F;
    std::int32_t level = 3;
    void set_level(std::int32_t value);
    std::int64_t level_changes = 0;
    std::string title = "start";
    engine::Ref<engine::Texture2D> texture;
    engine::Handle<engine::Node> friend_;

    // Callbacks, counted; process fails while `explode` is set.
    void ready();
    void process(double delta);
    void physics_process(double delta);
    void unhandled_input(const engine::Ref<engine::InputEvent>& event);
    void draw();
    std::int64_t readies = 0, processed = 0, physics = 0, inputs = 0, draws = 0, last_key = 0;
    double last_delta = 0.0;
    bool explode = false;
};

// A class on a base that the engine cannot make: BaseButton is abstract, so constructing one fails.
class Unmakeable : public engine::Extension<engine::BaseButton> {
public:
    static void bind(engine::Class<Unmakeable>&) {}
};

// A class held for the length of each engine call: a change that runs signal handlers, a query and a failure.
class Held : public engine::Extension<engine::Node>, public engine::Held {
public:
    static void bind(engine::Class<Held>& c);
    void poke() {
        ++pokes;
        emit_signal("poked");
    }
    std::int64_t count() const { return pokes; }
    void fail() { throw std::runtime_error("held and failed"); }
    std::int64_t pokes = 0;
};

// A class with no callbacks and no members.
class Quiet : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<Quiet>&) {}
};

}  // namespace ov::testlib
