#include "driver.h"

#include <fmt/format.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>

#include "common/log.h"
#include "engine/interface.h"
#include "engine/random.h"
#include "engine/raw.h"

namespace ov::testlib {
namespace gd = ov::engine::gd;
using engine::print;
using engine::Variant;

OV_CLASS(Driver);

void Driver::bind(engine::Class<Driver>& c) {
    c.exported<&Driver::scenario>("scenario");
    c.method<&Driver::heard>("heard", "value");
    c.callback<&Driver::ready>("_ready");
    c.callback<&Driver::process>("_process");
}

namespace {

class PlaceholderTexture2D : public engine::Texture2D {
    OV_ENGINE_VIEW(PlaceholderTexture2D, Texture2D)
};

// A call by name, as an untyped script makes it, with the engine's call error.
struct Outcome {
    Variant result;
    gd::CallError error;
};
template <class... A>
Outcome script_call(const engine::Object& target, std::string_view method, const A&... args) {
    Variant self = target.to_variant();
    const Variant values[] = {Variant(args)..., Variant()};
    const void* pointers[sizeof...(A) + 1];
    for (std::size_t i = 0; i < sizeof...(A); ++i) pointers[i] = values[i].raw();
    Outcome out;
    gd::api().variant_call(self.raw(), engine::detail::interned(method).get(), pointers, sizeof...(A), out.result.raw(),
                           &out.error);
    return out;
}

// A pointer call: plain values in, a plain value out.
void ptrcall(const engine::Object& target, const char* method, std::initializer_list<const void*> args, void* ret) {
    void* bind = gd::api().classdb_get_method_bind(engine::detail::interned("Subject").get(),
                                                   engine::detail::interned(method).get(), 0);
    gd::api().object_method_bind_ptrcall(bind, target.ptr(), args.begin(), ret);
}

std::string error_text(const gd::CallError& e) {
    return fmt::format("error {} argument {} expected {}", e.error, e.argument, e.expected);
}

}  // namespace

Subject* Driver::subject() const { return find<Subject>("Subject"); }

void Driver::ready() {
    engine::print("ready {}", scenario);
    if (scenario == "calls") calls(), pointer_calls();
    if (scenario == "properties") properties();
    if (scenario == "signals") signals();
    if (scenario == "failures") failures();
    if (scenario == "handles") handles_begin();
    if (scenario == "scenes") scenes();
    if (scenario == "random") draws();
    if (scenario == "shutdown") shutdown_work();
    if (scenario == "warnings") warnings();
}

void Driver::process(double) {
    ++frame_;
    if (scenario == "callbacks") callbacks(frame_);
    if (scenario == "handles" && frame_ == 2) handles_end();
    if (scenario == "warnings" && frame_ == 9) engine::warn("after the burst");
    if (scenario == "core counts") return core_counts(frame_);
    if (frame_ == 10) get_tree().quit(0);
}

void Driver::heard(double value) { print("heard {}", value); }

void Driver::calls() {
    Subject& s = *subject();
    engine::print("add {}", engine::as<std::int64_t>(script_call(s, "add", 2, 3).result));
    engine::print("halve {}", engine::as<double>(script_call(s, "halve", 3).result));
    engine::print("greet {}", engine::as<std::string>(script_call(s, "greet", "pilot").result));
    auto swapped = engine::as<engine::Vector2>(script_call(s, "swap", engine::Vector2{1, 2}).result);
    engine::print("swap {} {}", swapped.x, swapped.y);
    auto inverted = engine::as<engine::Color>(script_call(s, "invert", engine::Color{0.25F, 0.5F, 1.0F, 1.0F}).result);
    engine::print("invert {} {} {} {}", inverted.r, inverted.g, inverted.b, inverted.a);
    engine::print("tag {}",
                  engine::as<engine::StringName>(script_call(s, "tag", engine::StringName("go")).result).utf8());
    engine::Array items;
    items.push_back(7);
    auto tallied = engine::as<engine::Array>(script_call(s, "tally", items).result);
    engine::print("tally {} {} shared {}", tallied.size(), engine::as<std::int64_t>(tallied.get(1)), items.size());
    auto index =
        engine::as<engine::Dictionary>(script_call(s, "index", engine::PackedStringArray{"one", "three"}).result);
    engine::print("index {} {}", engine::as<std::int64_t>(index.get("one")),
                  engine::as<std::int64_t>(index.get("three")));
    auto doubled =
        engine::as<engine::PackedInt64Array>(script_call(s, "doubled", engine::PackedInt64Array{1, 2, 3}).result);
    engine::print("doubled {}", fmt::join(doubled.to_vector(), " "));
    engine::print("identity {}", script_call(s, "identity", 7).result.stringify());
    engine::print("narrow {}", engine::as<std::int64_t>(script_call(s, "narrow", 7).result));
    engine::print("partner {}", script_call(s, "partner", s).result.object_id() == s.instance_id());
    engine::print("extra {}", engine::as<std::int64_t>(script_call(s, "extra", 4).result));
    engine::print("wrong type: {}", error_text(script_call(s, "add", "x", 1).error));
    engine::print("too few: {}", error_text(script_call(s, "add", 1).error));
    engine::print("too many: {}", error_text(script_call(s, "add", 1, 2, 3).error));
    engine::print("out of range: {}", error_text(script_call(s, "narrow", std::int64_t{3'000'000'000}).error));
    engine::print("not a subject: {}", error_text(script_call(s, "partner", *this).error));
}

void Driver::pointer_calls() {
    Subject& s = *subject();
    std::int64_t a = 20, b = 22, sum = 0;
    ptrcall(s, "add", {&a, &b}, &sum);
    engine::print("ptr add {}", sum);
    double value = 5.0, half = 0;
    ptrcall(s, "halve", {&value}, &half);
    engine::print("ptr halve {}", half);
    engine::detail::RawString name("typed"), greeting("");
    ptrcall(s, "greet", {name.get()}, greeting.get());
    engine::print("ptr greet {}", engine::detail::utf8_of_string(greeting.get()));
    std::int64_t wide = 3'000'000'000, narrowed = 99;
    ptrcall(s, "narrow", {&wide}, &narrowed);
    engine::print("ptr narrow out of range leaves {}", narrowed);
    void* self = s.ptr();
    void* partner = nullptr;
    ptrcall(s, "partner", {&self}, &partner);
    engine::print("ptr partner {}", partner == self);
}

void Driver::properties() {
    Subject& s = *subject();
    engine::print("speed {}", s.get("speed").stringify());
    s.set("speed", 4.0);
    engine::print("speed {} field {}", s.get("speed").stringify(), s.speed);
    s.set("level", 9);
    engine::print("level {} changes {}", s.get("level").stringify(), s.get("level_changes").stringify());
    engine::print("set_level out of range: {}",
                  error_text(script_call(s, "set_level", std::int64_t{3'000'000'000}).error));
    s.set("level", std::int64_t{-3'000'000'000});
    engine::print("level {} changes {}", s.get("level").stringify(), s.get("level_changes").stringify());
    engine::print("title {}", s.get("title").stringify());
    s.set("title", "renamed");
    engine::print("title {} get_title {}", s.title, engine::as<std::string>(script_call(s, "get_title").result));
    engine::print("texture null {}", s.get("texture").object_id() == 0);
    s.set("texture", engine::make<PlaceholderTexture2D>());
    engine::print("texture {} held {}", s.get("texture").stringify().find("PlaceholderTexture2D") != std::string::npos,
                  s.texture ? s.texture->get_class() : std::string("nothing"));
    s.set("texture", Variant());
    engine::print("texture cleared {}", !s.texture);
}

void Driver::signals() {
    Subject& s = *subject();
    s.connect("pinged", engine::Callable(*this, "heard"));
    s.connect("pinged", engine::Callable::from(*this, "Driver.listener",
                                               [](double value) { engine::print("callable {}", value); }));
    script_call(s, "ping", 2.5);
}

void Driver::failures() {
    Subject& s = *subject();
    engine::print("fail: {}", error_text(script_call(s, "fail", "boom").error));
    engine::print("after fail add {}", engine::as<std::int64_t>(script_call(s, "add", 1, 1).result));
    engine::detail::RawString why("quietly");
    ptrcall(s, "fail", {why.get()}, nullptr);
    engine::print("after ptr fail add {}", engine::as<std::int64_t>(script_call(s, "add", 2, 2).result));
    auto throwing = engine::Callable::from(
        *this, "Driver.thrower", [](std::int64_t) -> std::int64_t { throw std::runtime_error("callable refused"); });
    engine::print("callable result nil {}", throwing.call(1).is_nil());
    engine::print("look_up: {}", error_text(script_call(s, "look_up", "Laser").error));
    // A handler that calls back into the held object while it is being poked: the change and the query both wait.
    auto* held = engine::make<Held>();
    add_child(*held);
    held->connect("poked", engine::Callable::from(*this, "Driver.nested", [held] {
                      engine::print("nested poke: {}", error_text(script_call(*held, "poke").error));
                      engine::print("nested count: {}", error_text(script_call(*held, "count").error));
                  }));
    script_call(*held, "poke");
    engine::print("held fail: {}", error_text(script_call(*held, "fail").error));
    script_call(*held, "poke");
    engine::print("held pokes {}", engine::as<std::int64_t>(script_call(*held, "count").result));
    try {
        engine::make<Unmakeable>();
    } catch (const std::exception& refused) {
        engine::print("unmakeable: {}", refused.what());
    }
}

void Driver::handles_begin() {
    Subject& s = *subject();
    auto node = engine::make<engine::Node>();
    node.set_name("Friend");
    add_child(node);
    script_call(s, "befriend", node);
    engine::print("friend {} alive {}", engine::as<std::string>(script_call(s, "friend_name").result),
                  engine::as<bool>(script_call(s, "has_friend").result));
    doomed_ = node;
    node.queue_free();
    Subject* made = engine::make<Subject>();
    doomed_subject_ = made;
    engine::print("made subject alive {} class {}", doomed_subject_.alive(), made->get_class());
    engine::destroy(*made);
    engine::print("destroyed subject alive {} found {}", doomed_subject_.alive(), doomed_subject_.get() == nullptr);
}

void Driver::handles_end() {
    Subject& s = *subject();
    engine::print("after free alive {} name '{}' handle {} property null {}",
                  engine::as<bool>(script_call(s, "has_friend").result),
                  engine::as<std::string>(script_call(s, "friend_name").result), doomed_.alive(),
                  s.get("friend").object_id() == 0);
}

void Driver::scenes() {
    auto part = engine::instantiate<engine::Node2D>("res://part.tscn");
    engine::print("part {}", part ? part.get_name() : std::string("missing"));
    if (part) engine::destroy(part);
    engine::print("same scene held {}", engine::load_scene("res://part.tscn").get().instance_id() ==
                                            engine::load_scene("res://part.tscn").get().instance_id());
    engine::print("missing {}", static_cast<bool>(engine::load_scene("res://none.tscn")));
    engine::print("missing again {}", static_cast<bool>(engine::load_scene("res://none.tscn")));
    auto wrong = engine::instantiate<engine::Control>("res://part.tscn");
    engine::print("wrong root {}", static_cast<bool>(wrong));
}

// Many draws of each kind: whether every one fell inside its range and whether they differed.
void Driver::draws() {
    const auto report = [](const char* name, auto draw, double lo, double hi, bool upper_open) {
        bool inside = true;
        const double first = draw();
        bool spread = false;
        for (int i = 0; i < 200; ++i) {
            const double v = draw();
            inside = inside && v >= lo && (upper_open ? v < hi : v <= hi);
            spread = spread || v != first;
        }
        engine::print("{} inside {} spread {}", name, inside, spread);
    };
    report(
        "randf", [] { return engine::randf(); }, 0.0, 1.0, true);
    report(
        "randf_range", [] { return engine::randf_range(0.3, 1.2); }, 0.3, 1.2, false);
    report(
        "randi_range", [] { return static_cast<double>(engine::randi_range(10000, 99999)); }, 10000, 99999, false);
}

void Driver::callbacks(std::int64_t frame) {
    Subject& s = *subject();
    if (frame == 2) {
        auto key = engine::make<engine::InputEventKey>();
        key->set_keycode(49);
        key->set_pressed(true);
        engine::Input::singleton().parse_input_event(key);
        s.queue_redraw();
    }
    if (frame == 4) {
        engine::print("frame 4: ready {} processed {} physics {} inputs {} key {} draws {} delta {}", s.readies,
                      s.processed, s.physics > 0, s.inputs, s.last_key, s.draws > 0, s.last_delta > 0);
        s.set("explode", true);
    }
    if (frame == 7) {
        s.set("explode", false);
        engine::print("frame 7: processed {}", s.processed);
    }
    if (frame == 8) print("frame 8: processed {}", s.processed);
}

namespace {
using HeldKey = decltype(engine::make<engine::InputEventKey>());
std::optional<HeldKey> g_held;  // an engine value that only the shutdown work lets go of
std::atomic<bool> g_stop{false};
std::atomic<std::int64_t> g_turns{0};
std::optional<std::thread> g_worker;
}  // namespace

// A thread of ours and a held engine value, both left to the shutdown work; one piece of work fails on the way.
void Driver::shutdown_work() {
    g_held = engine::make<engine::InputEventKey>();
    g_stop = false;
    g_worker.emplace([] {
        while (!g_stop) {
            ++g_turns;
            std::this_thread::yield();
        }
    });
    engine::at_shutdown("worker", [] {
        g_stop = true;
        g_worker->join();
        g_worker.reset();
        bool registered = gd::api().classdb_get_class_tag(engine::detail::interned("Driver").get()) != nullptr;
        engine::print("worker joined, classes registered {}", registered);
    });
    engine::at_shutdown("held value", [] {
        g_held.reset();
        engine::print("held value released");
    });
    engine::at_shutdown("failing", [] { throw std::runtime_error("went wrong"); });
    engine::at_shutdown("failing oddly", [] { throw 7; });
    auto cancelled = engine::at_shutdown("cancelled", [] { engine::print("cancelled work ran"); });
    engine::cancel_shutdown(cancelled);
}

// A burst of eight warnings from one place on this thread, in the core and on another thread; then a warning, an
// error and a failure from that other thread, where only standard error can take them. At the ninth frame, one
// warning from another place.
void Driver::warnings() {
    for (int i = 0; i < 8; ++i) engine::warn(fmt::format("main burst {}", i));
    for (int i = 0; i < 8; ++i) ov::warn_line(fmt::format("core burst {}", i));
    std::thread([] {
        for (int i = 0; i < 8; ++i) engine::warn(fmt::format("worker burst {}", i));
        engine::error("worker error");
        engine::report_failure("Driver.worker", "worker failure");
    }).join();
    print("warnings done");
}

// A burst of eight of the core's warnings, then frames a tenth of a second apart in real time, each ending as the
// game's frames do, until more than a second has passed: then a line from another thread, and the end.
void Driver::core_counts(std::int64_t frame) {
    if (frame == 1) {
        began_ = std::chrono::steady_clock::now();
        for (int i = 0; i < 8; ++i) ov::warn_line(fmt::format("core count burst {}", i));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine::write_suppressed_warnings();
    if (std::chrono::steady_clock::now() - began_ < std::chrono::milliseconds(1200)) return;
    std::thread([] { engine::warn("a second later"); }).join();
    get_tree().quit(0);
}

}  // namespace ov::testlib
