/*
 * Registers four classes with the engine and defines the Subject members that its header only
 * declares. The bind functions tie C++ members to the names used by calls from outside, so a
 * changed string breaks those callers. The engine callbacks leave counts and last values in fields
 * that are bound as properties too, which lets a test read afterwards what ran.
 */
#include "subject.h"

#include <stdexcept>

#include "def/registry.h"

namespace ov::testlib {

OV_CLASS(Subject);
OV_CLASS(Quiet);
OV_CLASS(Unmakeable);
OV_CLASS(Held);

void Held::bind(engine::Class<Held>& c) {
    c.method<&Held::poke>("poke");
    c.method<&Held::count>("count");
    c.method<&Held::fail>("fail");
    c.signal<>("poked");
}

// The method extra is bound in an OV_METHODS block of its own, so this list is not complete.
void Subject::bind(engine::Class<Subject>& c) {
    c.describe("A test subject.[br]It has one member of each kind.");
    c.method<&Subject::add>("add", "a", "b").doc("Adds.");
    c.method<&Subject::halve>("halve", "value");
    c.method<&Subject::greet>("greet", "name");
    c.method<&Subject::swap>("swap", "v");
    c.method<&Subject::invert>("invert", "color");
    c.method<&Subject::tag>("tag", "name");
    c.method<&Subject::tally>("tally", "items");
    c.method<&Subject::index>("index", "words");
    c.method<&Subject::doubled>("doubled", "values");
    c.method<&Subject::identity>("identity", "value");
    c.method<&Subject::narrow>("narrow", "value");
    c.method<&Subject::fail>("fail", "why");
    c.method<&Subject::look_up>("look_up", "gun");
    c.method<&Subject::ping>("ping", "value");
    c.method<&Subject::befriend>("befriend", "node");
    c.method<&Subject::has_friend>("has_friend");
    c.method<&Subject::friend_name>("friend_name");
    c.method<&Subject::partner>("partner", "other");

    c.exported<&Subject::speed>("speed").doc("How fast.");
    // Writes by name go through set_level and so raise level_changes; C++ code that assigns the
    // field skips the count.
    c.exported<&Subject::level, &Subject::set_level>("level");
    c.script_only<&Subject::level_changes>("level_changes");
    c.script_only<&Subject::title>("title");
    c.exported<&Subject::texture>("texture");
    c.script_only<&Subject::friend_>("friend");
    c.script_only<&Subject::explode>("explode");
    c.script_only<&Subject::readies>("readies");
    c.script_only<&Subject::processed>("processed");
    c.script_only<&Subject::physics>("physics");
    c.script_only<&Subject::inputs>("inputs");
    c.script_only<&Subject::draws>("draws");
    c.script_only<&Subject::last_key>("last_key");
    c.script_only<&Subject::last_delta>("last_delta");

    // The name must match the string that ping passes to emit_signal.
    c.signal<double>("pinged", "value").doc("Sent by ping.");

    c.callback<&Subject::ready>("_ready");
    c.callback<&Subject::process>("_process");
    c.callback<&Subject::physics_process>("_physics_process");
    c.callback<&Subject::unhandled_input>("_unhandled_input");
    c.callback<&Subject::draw>("_draw");
}

void Subject::look_up(const std::string& gun) const {
    // Built on the first call and shared by every Subject after that.
    static const Registry registry;
    (void)registry.gun(gun);
}

engine::Array Subject::tally(const engine::Array& items) const {
    // The array is shared with the caller, whose own copy grows too: one item becomes two, the
    // second being the old size, 1.
    items.push_back(items.size());
    return items;
}

engine::Dictionary Subject::index(const engine::PackedStringArray& words) const {
    engine::Dictionary out;
    // The size counts bytes, not characters, and a repeated word keeps a single entry.
    for (const std::string& word : words.to_vector()) out.set(word, static_cast<std::int64_t>(word.size()));
    return out;
}

engine::PackedInt64Array Subject::doubled(const engine::PackedInt64Array& values) const {
    engine::PackedInt64Array out;
    for (std::int64_t v : values.to_vector()) out.push_back(v * 2);
    return out;
}

std::string Subject::friend_name() const {
    // A friend that has been freed reads as empty here, which gives an empty name.
    auto node = friend_.get();
    return node ? node.get_name() : std::string();
}

void Subject::set_level(std::int32_t value) {
    level = value;
    // Counts every call, even one that sets the value already held.
    ++level_changes;
}

void Subject::ready() { ++readies; }

void Subject::process(double delta) {
    // Counted before the throw, so a failing frame still counts: a failure on the third call
    // reports frame 3.
    ++processed;
    last_delta = delta;
    if (explode) throw std::runtime_error("exploded in frame " + std::to_string(processed));
}

void Subject::physics_process(double) { ++physics; }

void Subject::unhandled_input(const engine::Ref<engine::InputEvent>& event) {
    ++inputs;
    // Other kinds of event raise inputs but leave last_key as it was.
    if (auto key = event.cast<engine::InputEventKey>()) last_key = key->get_keycode();
}

void Subject::draw() { ++draws; }

}  // namespace ov::testlib
