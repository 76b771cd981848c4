// Things that change over stepped time: tweens, timers, sprite animation.
#include <algorithm>
#include <cmath>

#include "host/behaviour.h"

namespace ov::host {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- easing: (t elapsed, b start, c change, d duration) ----

using Ease = double (*)(double, double, double, double);

// All the curves share this contract: t runs from 0 to d, and the result goes from about b to
// about b + c. With t = 0.5, b = 10, c = 20, d = 1 this gives 20. d must not be 0; interpolate()
// handles zero durations before it gets here.
double linear(double t, double b, double c, double d) { return c * t / d + b; }
// At t = 0 the cosine is 1 and -c + c + b leaves b; at t = d it is 0 and leaves b + c.
double sine_in(double t, double b, double c, double d) { return -c * std::cos(t / d * (kPi / 2)) + c + b; }
double sine_out(double t, double b, double c, double d) { return c * std::sin(t / d * (kPi / 2)) + b; }
double sine_in_out(double t, double b, double c, double d) { return -c / 2 * (std::cos(kPi * t / d) - 1) + b; }
double quad_in(double t, double b, double c, double d) {
    t /= d;
    return c * t * t + b;
}
// Halfway through, t is 0.5 and -c * 0.5 * (-1.5) gives 0.75c, so three quarters of the change is
// already done.
double quad_out(double t, double b, double c, double d) {
    t /= d;
    return -c * t * (t - 2) + b;
}
double quad_in_out(double t, double b, double c, double d) {
    // Dividing by half the duration makes t run from 0 to 2, with the halves meeting at 1. There
    // the second formula has t = 0 and gives -c / 2 * (-1) = c / 2, the same as the first.
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
double cubic_in(double t, double b, double c, double d) {
    t /= d;
    return c * t * t * t + b;
}
double cubic_out(double t, double b, double c, double d) {
    // The shift makes t run from -1 to 0, which turns the in-curve round: at the start -1 + 1
    // gives 0, at the end 0 + 1 gives the full change.
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}
double cubic_in_out(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    // The second half runs from -1 to 0. At the join, -1 + 2 gives c / 2, which matches the first
    // half.
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}
double quart_in(double t, double b, double c, double d) {
    t /= d;
    return c * t * t * t * t + b;
}
double quart_out(double t, double b, double c, double d) {
    t = t / d - 1;
    // An even power loses the sign of t, so unlike the cubic and quintic curves this one negates c
    // and subtracts 1.
    return -c * (t * t * t * t - 1) + b;
}
double quart_in_out(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}
double quint_in(double t, double b, double c, double d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
double quint_out(double t, double b, double c, double d) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}
double quint_in_out(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}
double expo_in(double t, double b, double c, double d) {
    // 2^-10 is about 0.001 and not 0, so the start is returned exactly and the rest of the curve
    // is lowered by c * 0.001. The formula therefore ends at b + 0.999c; step_tweener() writes the
    // stored final value at the end instead.
    if (t == 0) return b;
    return c * std::pow(2, 10 * (t / d - 1)) + b - c * 0.001;
}
double expo_out(double t, double b, double c, double d) {
    // The decay still has about 0.001 left at t = d, so the end is returned exactly. The factor
    // 1.001 brings the curve close to it beforehand.
    if (t == d) return b + c;
    return c * 1.001 * (-std::pow(2, -10 * t / d) + 1) + b;
}
double expo_in_out(double t, double b, double c, double d) {
    // Both end tests compare the raw time, so they must come before t is rescaled to 0..2.
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    if (t < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b - c * 0.0005;
    return c / 2 * 1.0005 * (-std::pow(2, -10 * (t - 1)) + 2) + b;
}
// t must not exceed d: beyond it the root's argument is negative and the result is NaN.
// step_tweener() caps the time at the duration for this reason among others.
double circ_in(double t, double b, double c, double d) {
    t /= d;
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}
double circ_out(double t, double b, double c, double d) {
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}
double circ_in_out(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
double elastic_in(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    t -= 1;
    // p is the period of the swing, 30% of the duration, and s is a quarter of it. That phase
    // shift makes the sine -1 at the end, where t is 0, so the curve reaches b + c.
    double p = d * 0.3, s = p / 4;
    double post = c * std::pow(2, 10 * t);
    return -(post * std::sin((t * d - s) * (2 * kPi) / p)) + b;
}
double elastic_out(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    // With the same quarter-period shift the sine is -1 at the start, cancelling the + c. The
    // swing then dies away around b + c, passing it in both directions.
    double p = d * 0.3, s = p / 4;
    return c * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
}
double elastic_in_out(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d / 2;
    // t has been rescaled to 0..2, so 2 is the end. The halves meet at 1, where both formulas give
    // b + c / 2.
    if (t == 2) return b + c;
    double p = d * (0.3 * 1.5), s = p / 4;
    if (t < 1) {
        t -= 1;
        double post = c * std::pow(2, 10 * t);
        return -0.5 * (post * std::sin((t * d - s) * (2 * kPi) / p)) + b;
    }
    t -= 1;
    double post = c * std::pow(2, -10 * t);
    return post * std::sin((t * d - s) * (2 * kPi) / p) * 0.5 + c + b;
}
// Four parabolas, of which the first three end at the full change. 7.5625 is 2.75 squared, so at t
// = 1 / 2.75 the first gives exactly c. The next three are centred on their lowest points at
// 0.75c, 0.9375c and 0.984375c, which makes each bounce shallower than the last.
double bounce_out(double t, double b, double c, double d) {
    t /= d;
    if (t < 1 / 2.75) return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + 0.75) + b;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + 0.9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + 0.984375) + b;
}
// Plays bounce_out backwards in time and subtracts it from the full change. At t = 0 that is c - c
// + b = b.
double bounce_in(double t, double b, double c, double d) { return c - bounce_out(d - t, 0, c, d) + b; }
double bounce_in_out(double t, double b, double c, double d) {
    // Each half covers half the change in doubled time. With d = 1 and t = 0.75, the second branch
    // evaluates bounce_out at 0.5, starting from b + c / 2.
    if (t < d / 2) return bounce_in(t * 2, b, c / 2, d);
    return bounce_out(t * 2 - d, b + c / 2, c / 2, d);
}
double back_in(double t, double b, double c, double d) {
    double s = 1.70158;
    t /= d;
    // The curve dips below its start before rising: at t = 0.5 the factor is 0.25 * (2.70158 * 0.5
    // - 1.70158), about -0.088. Code that takes the result must accept values outside b..b + c.
    return c * t * t * ((s + 1) * t - s) + b;
}
double back_out(double t, double b, double c, double d) {
    double s = 1.70158;
    t = t / d - 1;
    return c * (t * t * ((s + 1) * t + s) + 1) + b;
}
double back_in_out(double t, double b, double c, double d) {
    double s = 1.70158 * 1.525;
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}
double spring_out(double t, double b, double c, double d) {
    t /= d;
    double s = 1.0 - t;
    // pow with a fractional exponent needs s to be at least 0, so t must not pass d. At t = d both
    // terms with s vanish and the result is exactly c + b.
    t = (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(s, 2.2) + t) * (1.0 + (1.2 * s));
    return c * t + b;
}
double spring_in(double t, double b, double c, double d) { return c - spring_out(d - t, 0, c, d) + b; }
double spring_in_out(double t, double b, double c, double d) {
    if (t < d / 2) return spring_in(t * 2, b, c / 2, d);
    return spring_out(t * 2 - d, b + c / 2, c / 2, d);
}

// by transition (the engine's order), then in, out, in-out
const Ease kEases[12][3] = {
    {linear, linear, linear},
    {sine_in, sine_out, sine_in_out},
    {quint_in, quint_out, quint_in_out},
    {quart_in, quart_out, quart_in_out},
    {quad_in, quad_out, quad_in_out},
    {expo_in, expo_out, expo_in_out},
    {elastic_in, elastic_out, elastic_in_out},
    {cubic_in, cubic_out, cubic_in_out},
    {circ_in, circ_out, circ_in_out},
    {bounce_in, bounce_out, bounce_in_out},
    {back_in, back_out, back_in_out},
    {spring_in, spring_out, spring_in_out},
};

// An unknown transition becomes linear and an unknown ease becomes in-out, so the table is not
// indexed out of range.
double run_equation(int trans, int ease, double t, double b, double c, double d) {
    if (trans < 0 || trans >= 12) trans = 0;
    // Out-in has no column in the table and is built from the other two: the out-curve covers the
    // first half of the change, the in-curve the second. For quad with b = 0, c = 1, d = 1 and t =
    // 0.25 this is quad_out(0.5, 0, 0.5, 1) = 0.375.
    if (ease == 3) {  // out-in
        if (t < d / 2) return kEases[trans][1](t * 2, b, c / 2, d);
        return kEases[trans][0](t * 2 - d, b + c / 2, c / 2, d);
    }
    if (ease < 0 || ease > 2) ease = 2;
    return kEases[trans][ease](t, b, c, d);
}

// ---- value arithmetic for tweening ----

bool combine(const Variant& a, const Variant& b, double k, Variant& out) {
    // out = a + (b - a) * k, per component
    auto mix = [k](double x, double y) { return x + (y - x) * k; };
    // Numbers are handled before the type comparison so that an int and a float can blend. Two
    // ints stay an int and round to nearest: from 0 to 10 at k = 0.25 gives 2.5, stored as 3.
    if (a.is_num() && b.is_num()) {
        if (a.type() == Type::INT && b.type() == Type::INT)
            out = Variant(int64_t(std::llround(mix(a.num(), b.num()))));
        else
            out = Variant(mix(a.num(), b.num()));
        return true;
    }
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Type::VECTOR2: {
            Vector2 x = a.as_vector2(), y = b.as_vector2();
            out = Variant(Vector2{float(mix(x.x, y.x)), float(mix(x.y, y.y))});
            return true;
        }
        case Type::VECTOR2I: {
            Vector2i x = a.as_vector2i(), y = b.as_vector2i();
            // Integer vectors round each component separately, as single ints do.
            out = Variant(Vector2i{int32_t(std::lround(mix(x.x, y.x))), int32_t(std::lround(mix(x.y, y.y)))});
            return true;
        }
        case Type::COLOR: {
            Color x = a.as_color(), y = b.as_color();
            out =
                Variant(Color{float(mix(x.r, y.r)), float(mix(x.g, y.g)), float(mix(x.b, y.b)), float(mix(x.a, y.a))});
            return true;
        }
        case Type::RECT2: {
            Rect2 x = a.as_rect2(), y = b.as_rect2();
            out = Variant(Rect2{{float(mix(x.position.x, y.position.x)), float(mix(x.position.y, y.position.y))},
                                {float(mix(x.size.x, y.size.x)), float(mix(x.size.y, y.size.y))}});
            return true;
        }
        case Type::VECTOR3: {
            Vector3 x = a.as_vector3(), y = b.as_vector3();
            out = Variant(Vector3{float(mix(x.x, y.x)), float(mix(x.y, y.y)), float(mix(x.z, y.z))});
            return true;
        }
        case Type::VECTOR4: {
            Vector4 x = a.as_vector4(), y = b.as_vector4();
            out = Variant(
                Vector4{float(mix(x.x, y.x)), float(mix(x.y, y.y)), float(mix(x.z, y.z)), float(mix(x.w, y.w))});
            return true;
        }
        default:
            // out is left untouched here, and interpolate() then switches between the two values
            // instead of blending them.
            return false;
    }
}

// Covers fewer types than combine(): numbers, Vector2 and Color. For others it returns false and
// leaves out as it was.
bool add_values(const Variant& a, const Variant& b, Variant& out) {
    if (a.is_num() && b.is_num()) {
        // Two ints add as ints, so the sum keeps its type and does not pass through a double.
        if (a.type() == Type::INT && b.type() == Type::INT)
            out = Variant(a.as_int() + b.as_int());
        else
            out = Variant(a.num() + b.num());
        return true;
    }
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Type::VECTOR2:
            out = Variant(a.as_vector2() + b.as_vector2());
            return true;
        case Type::COLOR: {
            Color x = a.as_color(), y = b.as_color();
            out = Variant(Color{x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a});
            return true;
        }
        default:
            return false;
    }
}

Variant interpolate(const Variant& from, const Variant& to, double time, double duration, int trans, int ease) {
    // The curve runs from 0 to 1, which gives one fraction to apply to each component of any
    // blendable type. A zero or negative duration gives 1.0, the final value. Back and elastic
    // curves can leave 0..1: from 10 to 20, k = 1.1 gives 21.
    double k = duration > 0 ? run_equation(trans, ease, time, 0.0, 1.0, duration) : 1.0;
    Variant out;
    if (combine(from, to, k, out)) return out;
    return k < 0.5 ? from : to;  // values that do not blend switch halfway
}

// ---- tweens ----

struct TweenerState : Extra {
    // One record serves the four tweener classes, and kind decides which fields count: target and
    // property for PROPERTY, callback for CALLBACK and METHOD, little more than duration for
    // INTERVAL.
    enum Kind { PROPERTY, INTERVAL, CALLBACK, METHOD } kind = PROPERTY;
    // An object id and not a pointer, so a target freed during the tween is noticed by
    // object_lookup().
    uint64_t target = 0;
    NodePath property;
    // base_final keeps the value the script gave. final_value is worked out again from it at the
    // start of a relative tween, so repeated loops do not add onto an earlier sum.
    Variant initial, final_value, base_final, delta;
    Callable callback;
    double duration = 0, delay = 0, elapsed = 0;
    // -1 means not set, in which case the tween's own trans and ease apply.
    int trans = -1, ease = -1;
    bool from_current = true, relative = false, finished = false, started = false;
    Callable interpolator;
};

struct TweenState : Extra {
    // The outer list runs in sequence and the tweeners within one entry run together. The Variants
    // hold the tweener objects.
    std::vector<std::vector<Variant>> steps;
    // parallel_all lasts until it is changed; parallel_next applies to the next tweener added and
    // is then cleared.
    bool parallel_all = false, parallel_next = false;
    // 0 or less loops without end, because loops_done is at least 1 when step_tween() compares the
    // two.
    int loops = 1, loops_done = 0;
    double speed = 1, total = 0;
    int process_mode = 1, pause_mode = 0;
    int trans = 0, ease = 2;
    bool bound = false;
    uint64_t bound_node = 0;
    // running is false and dead is false for a paused or stopped tween, which stays in the
    // runtime's list. dead is the final state, after which step_tweens() removes it. started is
    // set by the first step, and from then on no tweener can be added.
    bool running = true, started = false, dead = false, ignore_time_scale = false;
    size_t current = 0;
};

TweenState& tween_of(Object* t) { return t->state<TweenState>(); }

// Called when a step begins, on the first pass and on each loop, to put its tweeners back to their
// beginning.
void start_step(Runtime& r, Object* tween) {
    auto& st = tween_of(tween);
    if (st.current >= st.steps.size()) return;
    for (Variant& v : st.steps[st.current]) {
        Object* tw = v.object();
        if (!tw) continue;
        auto& s = tw->state<TweenerState>();
        s.elapsed = 0;
        s.finished = false;
        s.started = true;
        // The starting value is read as the step begins and not when the tweener was made, so a
        // chained step continues from where the earlier one left the property. With a delay the
        // read waits in step_tweener() until the delay has passed.
        if (s.kind == TweenerState::PROPERTY && s.from_current && s.delay == 0) {
            if (Object* target = object_lookup(s.target)) get_indexed(r, target, s.property, s.initial);
        }
        if (s.kind == TweenerState::PROPERTY) {
            // For example, a current value of 100 and a base_final of 50 give 150. On a second
            // loop that reads 150 as its start, the same line gives 200.
            if (s.relative) add_values(s.initial, s.base_final, s.final_value);
        }
    }
}

void finish_tweener(Runtime& r, Object* tw, TweenerState& s) {
    // Set before the signal, so that a handler which steps the tween again finds this tweener
    // already finished.
    s.finished = true;
    emit(r, tw, OV_NAME("finished"));
}

// Advances one tweener; returns true while it runs, and leaves in `delta` the time it did not use.
bool step_tweener(Runtime& r, Object* tween, Object* tw, double& delta) {
    auto& s = tw->state<TweenerState>();
    auto& ts = tween_of(tween);
    // delta is left whole, so a finished tweener does not limit the time that step_tween() carries
    // over while its neighbours still run.
    if (s.finished) return false;
    switch (s.kind) {
        case TweenerState::INTERVAL: {
            s.elapsed += delta;
            if (s.elapsed < s.duration) {
                delta = 0;
                return true;
            }
            // Time beyond the end is handed back: with 0.9 elapsed, a delta of 0.2 and a duration
            // of 1, 0.1 is left for the next step.
            delta = s.elapsed - s.duration;
            finish_tweener(r, tw, s);
            return false;
        }
        case TweenerState::CALLBACK: {
            // A callable that has gone stale counts as finished at once and uses no time, so the
            // rest of the tween goes on.
            if (!callable_valid(r, s.callback)) {
                finish_tweener(r, tw, s);
                return false;
            }
            s.elapsed += delta;
            if (s.elapsed >= s.delay) {
                Variant ret;
                call_callable(r, s.callback, nullptr, 0, ret);
                delta = s.elapsed - s.delay;
                if (object_alive(tw)) finish_tweener(r, tw, s);
                return false;
            }
            delta = 0;
            return true;
        }
        case TweenerState::PROPERTY:
        case TweenerState::METHOD: {
            // The lookup is repeated on each step because the target may have been freed since the
            // last one; the tweener then ends without an error.
            Object* target = s.kind == TweenerState::PROPERTY ? object_lookup(s.target) : nullptr;
            if (s.kind == TweenerState::PROPERTY && !target) {
                finish_tweener(r, tw, s);
                return false;
            }
            if (s.kind == TweenerState::METHOD && !callable_valid(r, s.callback)) {
                finish_tweener(r, tw, s);
                return false;
            }
            s.elapsed += delta;
            if (s.elapsed < s.delay) {
                delta = 0;
                return true;
            }
            // The delayed read of the starting value. The nil test lets it happen on the first
            // step past the delay; later steps must keep that value, or the curve would start
            // afresh from its own output.
            if (s.kind == TweenerState::PROPERTY && s.from_current && s.delay != 0 && s.initial.is_nil()) {
                get_indexed(r, target, s.property, s.initial);
                if (s.relative) add_values(s.initial, s.base_final, s.final_value);
            }
            int trans = s.trans >= 0 ? s.trans : ts.trans;
            int ease = s.ease >= 0 ? s.ease : ts.ease;
            // The cap keeps the curves within the range they accept, and makes the last step land
            // on the duration itself. A zero duration is done on its first step past the delay.
            double time = std::min(s.elapsed - s.delay, s.duration);
            bool done = time >= s.duration;
            // The last value is the stored one and not the curve's, so rounding, or a formula that
            // stops just short, leaves no error in the property.
            Variant value = done ? s.final_value : interpolate(s.initial, s.final_value, time, s.duration, trans, ease);
            if (s.kind == TweenerState::PROPERTY) {
                set_indexed(r, target, s.property, value);
            } else {
                const Variant* args[] = {&value};
                Variant ret;
                call_callable(r, s.callback, args, 1, ret);
            }
            if (!done) {
                delta = 0;
                return true;
            }
            // What remains after both the delay and the duration goes to the next step.
            delta = s.elapsed - s.delay - s.duration;
            if (object_alive(tw)) finish_tweener(r, tw, s);
            return false;
        }
    }
    return false;
}

// Emits no signal and leaves the tween in the runtime's list; step_tweens() takes it out after its
// loop.
void kill(TweenState& st) {
    st.running = false;
    st.dead = true;
}

// Returns false once the tween is over.
bool step_tween(Runtime& r, Object* tween, double delta) {
    auto& st = tween_of(tween);
    if (st.dead) return false;
    // A paused tween returns true because it is not over and must stay available for play().
    if (!st.running) return true;
    if (st.bound && !object_lookup(st.bound_node)) {
        kill(st);
        return false;
    }
    // Starting is put off until the first step, so that calls such as from(), set_delay() or
    // as_relative(), made after the tweener was added, are in place when start_step() reads them.
    if (!st.started) {
        if (st.steps.empty()) {
            r.error("Tween without commands, aborting.", "Tween.step");
            kill(st);
            return false;
        }
        st.current = 0;
        st.loops_done = 0;
        st.total = 0;
        start_step(r, tween);
        st.started = true;
    }
    double rem = delta * st.speed;
    st.total += rem;
    // Handlers run below and may free the tween, so its id is kept to check that it still exists
    // before st is used again.
    uint64_t id = tween->id;
    int guard = 0;
    // One call can pass through several steps while time is left over. The counter bounds the
    // rounds when steps use no time.
    while (rem > 0 && st.running && ++guard < 100000) {
        double step_delta = rem;
        bool active = false;
        // A copy, so that handlers which change the tween cannot upset this loop; it also holds
        // the tweeners while they run.
        std::vector<Variant> tweeners = st.steps[st.current];
        for (Variant& v : tweeners) {
            Object* tw = v.object();
            if (!tw) continue;
            double temp = rem;
            // step_tweener() stands on the left of || so that it runs for each tweener, even once
            // active is true.
            active = step_tweener(r, tween, tw, temp) || active;
            // The smallest remainder wins, since a step lasts as long as its longest tweener. If
            // rem is 0.5 and two tweeners need 0.3 and 0.1, they leave 0.2 and 0.4, and 0.2
            // carries over. One still running leaves 0, which ends the loop.
            step_delta = std::min(temp, step_delta);
            if (!object_lookup(id)) return false;
        }
        rem = step_delta;
        if (st.dead) return false;
        if (!active) {
            // Sent before the index moves on, so the argument is the step that has just ended.
            emit(r, tween, OV_NAME("step_finished"), {Variant(int64_t(st.current))});
            ++st.current;
            if (st.current == st.steps.size()) {
                ++st.loops_done;
                if (st.loops_done == st.loops) {
                    st.running = false;
                    // Both flags are set before the signal, so a handler for finished sees a tween
                    // that is no longer valid.
                    st.dead = true;
                    emit(r, tween, OV_NAME("finished"));
                    return false;
                }
                emit(r, tween, OV_NAME("loop_finished"), {Variant(int64_t(st.loops_done))});
                st.current = 0;
                start_step(r, tween);
                // If rem still equals the whole delta, the steps run so far took no time and
                // another pass would not either. The loop breaks off and goes on at the next call.
                if (rem == delta * st.speed) break;  // an infinite loop of empty steps
            } else {
                start_step(r, tween);
            }
        }
    }
    return true;
}

Variant add_tweener(Call& c, TweenerState state, const char* cls) {
    auto& st = tween_of(c.self);
    // Refusal returns a null object Variant with the error, so callers that chain methods must be
    // ready for it. A started tween is refused because its current step has already been set up.
    if (st.dead) {
        c.rt.error("Tween invalid. Either finished or created outside scene tree.", c.sig.qualified());
        return Variant(static_cast<Object*>(nullptr));
    }
    if (st.started) {
        c.rt.error("Can't append to a Tween that has started. Use stop() first.", c.sig.qualified());
        return Variant(static_cast<Object*>(nullptr));
    }
    Object* tw = instantiate_class(c.rt, cls);
    Variant held(tw);
    tw->state<TweenerState>() = std::move(state);
    // Joining the last step needs one to exist, so the first tweener opens a step of its own even
    // in parallel mode.
    if ((st.parallel_all || st.parallel_next) && !st.steps.empty())
        st.steps.back().push_back(held);
    else
        st.steps.push_back({held});
    st.parallel_next = false;
    return held;
}

void install_tween(Runtime& r) {
    on(r, "SceneTree.create_tween", [](Call& c) {
        Object* t = instantiate_class(c.rt, "Tween");
        Variant held(t);
        // This list is what step_tweens() walks, and its reference lets the tween keep running
        // when the script drops the returned object.
        c.rt.tweens.push_back(held);
        c.ret = held;
    });
    on(r, "Tween.tween_property", [](Call& c) {
        Object* target = c.o(0);
        if (!target) {
            c.rt.error("Parameter \"p_target\" is null.", "Tween.tween_property");
            return;
        }
        Variant current;
        // Reading the property now reports a wrong path when the tweener is made and gives the
        // type to check against. The value itself is not kept, as the start is read again later.
        if (!get_indexed(c.rt, target, c.arg(1).as_path(), current)) {
            c.rt.error("The tweened property \"" + c.arg(1).as_path().str() + "\" does not exist in " +
                           target->describe() + ".",
                       "Tween.tween_property");
            return;
        }
        Variant final_value = c.arg(2);
        if (current.type() != final_value.type()) {
            if (current.is_num() && final_value.is_num()) {
                // The final value is converted to the property's own numeric type, since it is
                // written as it stands on the last step. A float property given 10 ends on 10.0.
                final_value = current.type() == Type::FLOAT ? Variant(final_value.num()) : Variant(final_value.inum());
            } else {
                c.rt.error(std::string("Type mismatch between property and final value: ") + type_name(current.type()) +
                               " and " + type_name(final_value.type()) + ".",
                           "Tween.tween_property");
                return;
            }
        }
        TweenerState s;
        s.kind = TweenerState::PROPERTY;
        s.target = target->id;
        s.property = c.arg(1).as_path();
        s.final_value = final_value;
        s.base_final = final_value;
        s.duration = c.f(3);
        c.ret = add_tweener(c, std::move(s), "PropertyTweener");
    });
    on(r, "Tween.tween_interval", [](Call& c) {
        TweenerState s;
        s.kind = TweenerState::INTERVAL;
        s.duration = c.f(0);
        c.ret = add_tweener(c, std::move(s), "IntervalTweener");
    });
    on(r, "Tween.tween_callback", [](Call& c) {
        TweenerState s;
        s.kind = TweenerState::CALLBACK;
        s.callback = c.arg(0).as_callable();
        c.ret = add_tweener(c, std::move(s), "CallbackTweener");
    });
    on(r, "Tween.tween_method", [](Call& c) {
        TweenerState s;
        s.kind = TweenerState::METHOD;
        s.callback = c.arg(0).as_callable();
        s.initial = c.arg(1);
        s.final_value = c.arg(2);
        s.duration = c.f(3);
        s.from_current = false;
        c.ret = add_tweener(c, std::move(s), "MethodTweener");
    });
    on(r, "Tween.tween_subtween",
       [](Call& c) { c.rt.error("Subtweens are not supported by this host.", "Tween.tween_subtween"); });
    // Steps the tween directly, so the pause and time-scale rules of step_tweens() do not apply;
    // the tween's own speed still does.
    on(r, "Tween.custom_step", [](Call& c) { c.ret = Variant(step_tween(c.rt, c.self, c.f(0))); });
    // Clearing started makes the next step begin again from the first entry, with starting values
    // read afresh. pause() clears running alone, so play() then resumes in place.
    on(r, "Tween.stop", [](Call& c) {
        auto& st = tween_of(c.self);
        st.running = false;
        st.started = false;
    });
    on(r, "Tween.pause", [](Call& c) { tween_of(c.self).running = false; });
    on(r, "Tween.play", [](Call& c) {
        auto& st = tween_of(c.self);
        if (st.dead) {
            c.rt.error("Can't play finished Tween, use stop() first to reset its state.", "Tween.play");
            return;
        }
        st.running = true;
    });
    on(r, "Tween.kill", [](Call& c) { kill(tween_of(c.self)); });
    on(r, "Tween.get_total_elapsed_time", [](Call& c) { c.ret = Variant(tween_of(c.self).total); });
    on(r, "Tween.is_running", [](Call& c) { c.ret = Variant(tween_of(c.self).running); });
    on(r, "Tween.is_valid", [](Call& c) { c.ret = Variant(!tween_of(c.self).dead); });
    // The binding is kept as an id: step_tween() kills the tween once that node is gone, and
    // step_tweens() consults the node while the tree is paused.
    on(r, "Tween.bind_node", [](Call& c) {
        Object* n = node_arg(c, 0, "p_node");
        if (!n) return;
        tween_of(c.self).bound = true;
        tween_of(c.self).bound_node = n->id;
        c.ret = Variant(c.self);
    });
    on(r, "Tween.set_process_mode", [](Call& c) {
        tween_of(c.self).process_mode = int(c.i(0));
        c.ret = Variant(c.self);
    });
    on(r, "Tween.set_pause_mode", [](Call& c) {
        tween_of(c.self).pause_mode = int(c.i(0));
        c.ret = Variant(c.self);
    });
    on(r, "Tween.set_ignore_time_scale", [](Call& c) {
        tween_of(c.self).ignore_time_scale = c.b(0);
        c.ret = Variant(c.self);
    });
    on(r, "Tween.set_parallel", [](Call& c) {
        tween_of(c.self).parallel_all = c.b(0);
        c.ret = Variant(c.self);
    });
    on(r, "Tween.set_loops", [](Call& c) {
        tween_of(c.self).loops = int(c.i(0));
        c.ret = Variant(c.self);
    });
    on(r, "Tween.get_loops_left", [](Call& c) {
        auto& st = tween_of(c.self);
        // -1 stands for a tween that loops without end.
        c.ret = Variant(int64_t(st.loops <= 0 ? -1 : st.loops - st.loops_done));
    });
    on(r, "Tween.set_speed_scale", [](Call& c) {
        tween_of(c.self).speed = c.f(0);
        c.ret = Variant(c.self);
    });
    on(r, "Tween.set_trans", [](Call& c) {
        tween_of(c.self).trans = int(c.i(0));
        c.ret = Variant(c.self);
    });
    on(r, "Tween.set_ease", [](Call& c) {
        tween_of(c.self).ease = int(c.i(0));
        c.ret = Variant(c.self);
    });
    on(r, "Tween.parallel", [](Call& c) {
        tween_of(c.self).parallel_next = true;
        c.ret = Variant(c.self);
    });
    // Clears both flags, so the next tweener opens a new step even after set_parallel(true).
    on(r, "Tween.chain", [](Call& c) {
        tween_of(c.self).parallel_next = false;
        tween_of(c.self).parallel_all = false;
        c.ret = Variant(c.self);
    });
    on(r, "Tween.interpolate_value", [](Call& c) {
        Variant final_value;
        // The second argument is a change and not a target: from 10 with a change of 5, the curve
        // runs to 15.
        add_values(c.arg(0), c.arg(1), final_value);
        c.ret = interpolate(c.arg(0), final_value, c.f(2), c.f(3), int(c.i(4)), int(c.i(5)));
    });
    on(r, "SceneTree.get_processed_tweens", [](Call& c) {
        Array a;
        for (auto& t : c.rt.tweens)
            if (Object* o = t.object(); o && !tween_of(o).dead) a.items().push_back(t);
        c.ret = Variant(a);
    });

    auto ts = [](Call& c) -> TweenerState& { return c.self->state<TweenerState>(); };
    // The handlers below capture nothing and so cannot use the local ts; a static can be used
    // without capture.
    static decltype(ts) s_ts = ts;
    on(r, "PropertyTweener.from", [](Call& c) {
        s_ts(c).initial = c.arg(0);
        // Without this, start_step() would overwrite the given start with the property's current
        // value.
        s_ts(c).from_current = false;
        c.ret = Variant(c.self);
    });
    on(r, "PropertyTweener.from_current", [](Call& c) {
        s_ts(c).from_current = true;
        c.ret = Variant(c.self);
    });
    on(r, "PropertyTweener.as_relative", [](Call& c) {
        // Takes effect in start_step() or after the delay, when the starting value is known.
        s_ts(c).relative = true;
        c.ret = Variant(c.self);
    });
    on(r, "PropertyTweener.set_trans", [](Call& c) {
        s_ts(c).trans = int(c.i(0));
        c.ret = Variant(c.self);
    });
    on(r, "PropertyTweener.set_ease", [](Call& c) {
        s_ts(c).ease = int(c.i(0));
        c.ret = Variant(c.self);
    });
    on(r, "PropertyTweener.set_delay", [](Call& c) {
        s_ts(c).delay = c.f(0);
        c.ret = Variant(c.self);
    });
    on(r, "PropertyTweener.set_custom_interpolator", [](Call& c) {
        s_ts(c).interpolator = c.arg(0).as_callable();
        c.ret = Variant(c.self);
    });
    on(r, "CallbackTweener.set_delay", [](Call& c) {
        s_ts(c).delay = c.f(0);
        c.ret = Variant(c.self);
    });
    on(r, "MethodTweener.set_delay", [](Call& c) {
        s_ts(c).delay = c.f(0);
        c.ret = Variant(c.self);
    });
    on(r, "MethodTweener.set_trans", [](Call& c) {
        s_ts(c).trans = int(c.i(0));
        c.ret = Variant(c.self);
    });
    on(r, "MethodTweener.set_ease", [](Call& c) {
        s_ts(c).ease = int(c.i(0));
        c.ret = Variant(c.self);
    });
}

// ---- timers ----

void install_timers(Runtime& r) {
    on(r, "SceneTree.create_timer", [](Call& c) {
        Object* t = instantiate_class(c.rt, "SceneTreeTimer");
        Variant held(t);
        t->store(OV_NAME("time_left"), Variant(c.f(0)));
        // The flags go into the record in a different order from the arguments: argument 2 comes
        // before argument 1. Keep this in mind when changing either side.
        c.rt.timers.push_back(Timer{t->id, c.f(0), c.b(2), c.b(1), c.b(3)});
        // Holds a reference until step_timers() removes it, so that a timer whose returned object
        // was dropped still fires.
        c.rt.timer_objects.push_back(held);
        c.ret = held;
    });
}

// ---- sprite animation ----

struct Animation {
    StringName name;
    // Frames per second, for frames whose duration is 1.
    double speed = 5.0;
    bool loop = true;
    // The duration is relative: a frame with 2.0 stays twice as long as the animation's speed
    // alone would give.
    std::vector<std::pair<Variant, double>> frames;  // texture, duration
};
struct FramesState : Extra {
    std::vector<Animation> animations{Animation{StringName("default"), 5.0, true, {}}};
    // Returns the first match or null. The pointer leads into the vector, so adding or removing
    // animations invalidates it.
    Animation* find(StringName n) {
        for (auto& a : animations)
            if (a.name == n) return &a;
        return nullptr;
    }
};

FramesState& frames_of(Object* o) { return o->state<FramesState>(); }

Animation* anim_or_error(Call& c, StringName name) {
    Animation* a = frames_of(c.self).find(name);
    if (!a) c.rt.error("Animation '" + name.str() + "' doesn't exist.", c.sig.qualified());
    return a;
}

// Holds what is not a property. The animation, frame and frame_progress are stored on the object,
// where scripts can read them.
struct SpriteState : Extra {
    bool playing = false;
    // custom_speed comes from play(), and its sign sets the direction together with speed_scale.
    // frame_speed is cached from the current frame's duration and must be refreshed by
    // calc_frame_speed() when the frame changes.
    double custom_speed = 1.0, frame_speed = 1.0;
};

Object* sprite_frames(Object* s) { return s->value(OV_NAME("sprite_frames")).object(); }

void calc_frame_speed(Object* s) {
    auto& st = s->state<SpriteState>();
    Object* f = sprite_frames(s);
    st.frame_speed = 1.0;
    if (!f) return;
    Animation* a = frames_of(f).find(s->value(OV_NAME("animation")).as_name());
    int64_t frame = s->value(OV_NAME("frame")).inum();
    // A duration of 2 gives 0.5, so progress rises half as fast. A missing frame or a duration of
    // 0 or less keeps 1.0, which avoids a division by zero.
    if (a && frame >= 0 && size_t(frame) < a->frames.size() && a->frames[size_t(frame)].second > 0)
        st.frame_speed = 1.0 / a->frames[size_t(frame)].second;
}

void set_frame_and_progress(Runtime& r, Object* s, int64_t frame, double progress) {
    Object* f = sprite_frames(s);
    Animation* a = f ? frames_of(f).find(s->value(OV_NAME("animation")).as_name()) : nullptr;
    int64_t count = a ? int64_t(a->frames.size()) : 0;
    int64_t old = s->value(OV_NAME("frame")).inum();
    // With 4 frames, a request for 7 becomes 3 and -1 becomes 0. Without an animation or frames
    // the index is 0.
    frame = count > 0 ? std::clamp<int64_t>(frame, 0, count - 1) : 0;
    s->store(OV_NAME("frame"), Variant(frame));
    s->store(OV_NAME("frame_progress"), Variant(progress));
    // Must follow the store above, because it reads the frame back from the property.
    calc_frame_speed(s);
    // A change of progress alone sends no signal and asks for no redraw.
    if (old != frame) {
        queue_redraw(r, s);
        emit(r, s, OV_NAME("frame_changed"));
    }
}

// 0 means stopped, or nothing to play; a negative result means backwards. The current frame's
// duration is not included.
double playing_speed(Object* s) {
    auto& st = s->state<SpriteState>();
    Object* f = sprite_frames(s);
    if (!st.playing || !f) return 0;
    Animation* a = frames_of(f).find(s->value(OV_NAME("animation")).as_name());
    if (!a) return 0;
    return a->speed * s->value(OV_NAME("speed_scale")).num() * st.custom_speed;
}

void play(Runtime& r, Object* s, StringName name, double custom, bool from_end) {
    // An empty name means the animation already selected.
    if (name.empty()) name = s->value(OV_NAME("animation")).as_name();
    Object* f = sprite_frames(s);
    if (!f || !frames_of(f).find(name)) {
        r.error("There is no animation with name '" + name.str() + "'.", "AnimatedSprite2D.play");
        return;
    }
    Animation* a = frames_of(f).find(name);
    // An animation without frames returns before any state changes, so whatever was playing
    // carries on.
    if (a->frames.empty()) return;
    auto& st = s->state<SpriteState>();
    st.playing = true;
    st.custom_speed = custom;
    int64_t end_frame = std::max<int64_t>(0, int64_t(a->frames.size()) - 1);
    if (!(name == s->value(OV_NAME("animation")).as_name())) {
        // Stored before the frame is set, so that the index is clamped to the new animation's
        // frame count.
        s->store(OV_NAME("animation"), Variant(name));
        if (from_end)
            set_frame_and_progress(r, s, end_frame, 1.0);
        else
            set_frame_and_progress(r, s, 0, 0.0);
        emit(r, s, OV_NAME("animation_changed"));
    } else {
        // Playing the same animation again resumes where it stands, unless it already stands at
        // the end it is heading for. play_backwards() on frame 0 with progress 0 therefore jumps
        // to the last frame. signbit also counts -0.0 as backward.
        bool backward = std::signbit(s->value(OV_NAME("speed_scale")).num() * custom);
        int64_t frame = s->value(OV_NAME("frame")).inum();
        double progress = s->value(OV_NAME("frame_progress")).num();
        if (from_end && backward && frame == 0 && progress <= 0.0)
            set_frame_and_progress(r, s, end_frame, 1.0);
        else if (!from_end && !backward && frame == end_frame && progress >= 1.0)
            set_frame_and_progress(r, s, 0, 0.0);
    }
    // Internal processing brings the notification on which sprite_notify() calls advance();
    // without the flag the sprite would stand still.
    set_process_flag(r, s, &NodeData::process_internal, true);
    queue_redraw(r, s);
}

// Frame and progress are kept, so play() can go on from the same place.
void pause(Runtime& r, Object* s) {
    s->state<SpriteState>().playing = false;
    set_process_flag(r, s, &NodeData::process_internal, false);
}

// The engine's frame advance, step for step, so that frames change on the same process step.
void advance(Runtime& r, Object* s) {
    Object* f = sprite_frames(s);
    if (!f) return;
    // The signal handlers below may free the sprite. The id shows whether it still exists before s
    // is touched again.
    uint64_t id = s->id;
    double remaining = r.process_delta;
    int i = 0;
    auto& st = s->state<SpriteState>();
    while (remaining != 0) {
        // Looked up again on each round, since a handler may have switched or removed the
        // animation.
        Animation* a = frames_of(f).find(s->value(OV_NAME("animation")).as_name());
        if (!a) return;
        double speed = a->speed * s->value(OV_NAME("speed_scale")).num() * st.custom_speed * st.frame_speed;
        double abs_speed = std::fabs(speed);
        // Must come before the divisions by abs_speed below.
        if (speed == 0) return;
        int64_t fc = int64_t(a->frames.size());
        int64_t last = fc - 1;
        int64_t frame = s->value(OV_NAME("frame")).inum();
        double progress = s->value(OV_NAME("frame_progress")).num();
        if (!std::signbit(speed)) {
            // A full frame turns over at the start of the next round. If the time runs out exactly
            // as progress reaches 1, the change waits for the next process step.
            if (progress >= 1.0) {
                if (frame >= last) {
                    if (a->loop) {
                        frame = 0;
                        s->store(OV_NAME("frame"), Variant(frame));
                        emit(r, s, OV_NAME("animation_looped"));
                        if (!object_lookup(id)) return;
                    } else {
                        s->store(OV_NAME("frame"), Variant(last));
                        // Paused before the signal, so that a handler which calls play() is not
                        // undone afterwards.
                        pause(r, s);
                        emit(r, s, OV_NAME("animation_finished"));
                        return;
                    }
                } else {
                    ++frame;
                    s->store(OV_NAME("frame"), Variant(frame));
                }
                calc_frame_speed(s);
                progress = 0.0;
                s->store(OV_NAME("frame_progress"), Variant(progress));
                queue_redraw(r, s);
                emit(r, s, OV_NAME("frame_changed"));
                if (!object_lookup(id)) return;
            }
            // Takes the time to the end of the frame or the time left, whichever is less. At
            // progress 0.75 and speed 5 the frame needs 0.05; of 0.1 remaining, 0.05 is used and
            // the rest goes to the next round.
            double to_process = std::min((1.0 - progress) / abs_speed, remaining);
            progress += to_process * abs_speed;
            remaining -= to_process;
        } else {
            // Backwards is the mirror image: progress falls from 1 to 0, a new frame begins at 1,
            // and the animation wraps from the first frame to the last.
            if (progress <= 0) {
                if (frame <= 0) {
                    if (a->loop) {
                        frame = last;
                        s->store(OV_NAME("frame"), Variant(frame));
                        emit(r, s, OV_NAME("animation_looped"));
                        if (!object_lookup(id)) return;
                    } else {
                        s->store(OV_NAME("frame"), Variant(int64_t(0)));
                        pause(r, s);
                        emit(r, s, OV_NAME("animation_finished"));
                        return;
                    }
                } else {
                    --frame;
                    s->store(OV_NAME("frame"), Variant(frame));
                }
                calc_frame_speed(s);
                progress = 1.0;
                s->store(OV_NAME("frame_progress"), Variant(progress));
                queue_redraw(r, s);
                emit(r, s, OV_NAME("frame_changed"));
                if (!object_lookup(id)) return;
            }
            double to_process = std::min(progress / abs_speed, remaining);
            progress -= to_process * abs_speed;
            remaining -= to_process;
        }
        s->store(OV_NAME("frame_progress"), Variant(progress));
        // With 3 frames, a fourth round is the last in one call, and any time still left is
        // dropped.
        if (++i > fc) return;  // the engine's guard against tiny steps
    }
}

void sprite_notify(Runtime& r, Object& o, int what) {
    if (what == 13) {  // READY: autoplay
        StringName autoplay(o.value(OV_NAME("autoplay")).text());
        Object* f = sprite_frames(&o);
        // The name is checked first, so an autoplay animation that does not exist is passed over
        // instead of raising the error in play().
        if (f && !autoplay.empty() && frames_of(f).find(autoplay)) play(r, &o, autoplay, 1.0, false);
    }
    if (what == 25 && o.state<SpriteState>().playing) advance(r, &o);  // INTERNAL_PROCESS
}

void install_sprites(Runtime& r) {
    on(r, "SpriteFrames._set_animations", [](Call& c) {
        auto& fs = frames_of(c.self);
        // Replaces the whole set, the default animation included. Keys that are absent keep the
        // values of a new Animation, a frame without a duration gets 1.0, and entries that are not
        // dictionaries are skipped.
        fs.animations.clear();
        for (const Variant& item : c.arg(0).as_array().items()) {
            if (item.type() != Type::DICTIONARY) continue;
            const Dictionary& d = item.as_dict();
            Animation a;
            if (const Variant* n = d.find(Variant("name"))) a.name = StringName(n->text());
            if (const Variant* s = d.find(Variant("speed"))) a.speed = s->num();
            if (const Variant* l = d.find(Variant("loop"))) a.loop = l->booleanize();
            if (const Variant* f = d.find(Variant("frames")); f && f->type() == Type::ARRAY)
                for (const Variant& fr : f->as_array().items()) {
                    if (fr.type() != Type::DICTIONARY) continue;
                    const Variant* tex = fr.as_dict().find(Variant("texture"));
                    const Variant* dur = fr.as_dict().find(Variant("duration"));
                    a.frames.emplace_back(tex ? *tex : Variant(), dur ? dur->num() : 1.0);
                }
            fs.animations.push_back(std::move(a));
        }
    });
    // Writes the same keys that _set_animations reads, so its result can be fed back; a key
    // changed in one must change in the other.
    on(r, "SpriteFrames._get_animations", [](Call& c) {
        Array out;
        for (auto& a : frames_of(c.self).animations) {
            Dictionary d;
            d[Variant("name")] = Variant(a.name);
            d[Variant("speed")] = Variant(a.speed);
            d[Variant("loop")] = Variant(a.loop);
            Array frames;
            for (auto& [tex, dur] : a.frames) {
                Dictionary f;
                f[Variant("texture")] = tex;
                f[Variant("duration")] = Variant(dur);
                frames.items().push_back(Variant(f));
            }
            d[Variant("frames")] = Variant(frames);
            out.items().push_back(Variant(d));
        }
        c.ret = Variant(out);
    });
    on(r, "SpriteFrames.add_animation", [](Call& c) {
        auto& fs = frames_of(c.self);
        if (fs.find(c.n(0))) {
            c.rt.error("SpriteFrames already has animation '" + c.s(0) + "'.", "SpriteFrames.add_animation");
            return;
        }
        fs.animations.push_back(Animation{c.n(0), 5.0, true, {}});
    });
    on(r, "SpriteFrames.has_animation", [](Call& c) { c.ret = Variant(frames_of(c.self).find(c.n(0)) != nullptr); });
    on(r, "SpriteFrames.remove_animation", [](Call& c) {
        auto& v = frames_of(c.self).animations;
        StringName n = c.n(0);
        // An unknown name removes nothing and raises no error.
        v.erase(std::remove_if(v.begin(), v.end(), [&](const Animation& a) { return a.name == n; }), v.end());
    });
    on(r, "SpriteFrames.rename_animation", [](Call& c) {
        if (Animation* a = anim_or_error(c, c.n(0))) a->name = c.n(1);
    });
    on(r, "SpriteFrames.duplicate_animation", [](Call& c) {
        if (Animation* a = anim_or_error(c, c.n(0))) {
            // Copied before push_back, which may move the vector's storage and leave a dangling.
            Animation copy = *a;
            copy.name = c.n(1);
            frames_of(c.self).animations.push_back(std::move(copy));
        }
    });
    on(r, "SpriteFrames.get_animation_names", [](Call& c) {
        std::vector<String> names;
        for (auto& a : frames_of(c.self).animations) names.emplace_back(a.name.str());
        c.ret = Variant(PackedStrings(std::move(names)));
    });
    on(r, "SpriteFrames.set_animation_speed", [](Call& c) {
        if (Animation* a = anim_or_error(c, c.n(0))) a->speed = c.f(1);
    });
    on(r, "SpriteFrames.get_animation_speed", [](Call& c) {
        Animation* a = anim_or_error(c, c.n(0));
        c.ret = Variant(a ? a->speed : 0.0);
    });
    on(r, "SpriteFrames.set_animation_loop", [](Call& c) {
        if (Animation* a = anim_or_error(c, c.n(0))) a->loop = c.b(1);
    });
    on(r, "SpriteFrames.get_animation_loop", [](Call& c) {
        Animation* a = anim_or_error(c, c.n(0));
        c.ret = Variant(a ? a->loop : false);
    });
    on(r, "SpriteFrames.add_frame", [](Call& c) {
        Animation* a = anim_or_error(c, c.n(0));
        if (!a) return;
        int64_t at = c.i(3);
        // A negative or too large position appends: with 3 frames, both -1 and 7 become 3.
        if (at < 0 || size_t(at) > a->frames.size()) at = int64_t(a->frames.size());
        a->frames.insert(a->frames.begin() + at, {c.arg(1), c.f(2)});
    });
    on(r, "SpriteFrames.set_frame", [](Call& c) {
        Animation* a = anim_or_error(c, c.n(0));
        if (!a) return;
        int64_t i = c.i(1);
        if (i < 0 || size_t(i) >= a->frames.size()) {
            c.rt.error("Index p_idx = " + std::to_string(i) + " is out of bounds.", "SpriteFrames.set_frame");
            return;
        }
        a->frames[size_t(i)] = {c.arg(2), c.f(3)};
    });
    on(r, "SpriteFrames.remove_frame", [](Call& c) {
        Animation* a = anim_or_error(c, c.n(0));
        int64_t i = c.i(1);
        // An index out of range is ignored without an error here, unlike in set_frame.
        if (a && i >= 0 && size_t(i) < a->frames.size()) a->frames.erase(a->frames.begin() + i);
    });
    on(r, "SpriteFrames.get_frame_count", [](Call& c) {
        Animation* a = anim_or_error(c, c.n(0));
        c.ret = Variant(int64_t(a ? a->frames.size() : 0));
    });
    on(r, "SpriteFrames.get_frame_texture", [](Call& c) {
        Animation* a = anim_or_error(c, c.n(0));
        int64_t i = c.i(1);
        if (a && i >= 0 && size_t(i) < a->frames.size()) c.ret = a->frames[size_t(i)].first;
    });
    on(r, "SpriteFrames.get_frame_duration", [](Call& c) {
        Animation* a = anim_or_error(c, c.n(0));
        int64_t i = c.i(1);
        c.ret = Variant(a && i >= 0 && size_t(i) < a->frames.size() ? a->frames[size_t(i)].second : 1.0);
    });
    on(r, "SpriteFrames.clear", [](Call& c) {
        // Empties the animation but keeps its name, speed and loop setting; clear_all goes back to
        // a single empty default animation.
        if (Animation* a = anim_or_error(c, c.n(0))) a->frames.clear();
    });
    on(r, "SpriteFrames.clear_all", [](Call& c) {
        frames_of(c.self).animations = {Animation{StringName("default"), 5.0, true, {}}};
    });

    on(r, "AnimatedSprite2D.play", [](Call& c) { play(c.rt, c.self, c.n(0), c.f(1), c.b(2)); });
    // A speed of -1.0 sets the direction, and from_end lets playback begin at the last frame
    // instead of stopping at once on frame 0.
    on(r, "AnimatedSprite2D.play_backwards", [](Call& c) { play(c.rt, c.self, c.n(0), -1.0, true); });
    on(r, "AnimatedSprite2D.pause", [](Call& c) { pause(c.rt, c.self); });
    on(r, "AnimatedSprite2D.stop", [](Call& c) {
        pause(c.rt, c.self);
        set_frame_and_progress(c.rt, c.self, 0, 0.0);
    });
    on(r, "AnimatedSprite2D.is_playing", [](Call& c) { c.ret = Variant(c.self->state<SpriteState>().playing); });
    on(r, "AnimatedSprite2D.get_playing_speed", [](Call& c) { c.ret = Variant(playing_speed(c.self)); });
    // A new frame starts at the edge it will be played from: progress 1 when running backwards,
    // otherwise 0, so that it is shown for its full length.
    on(r, "AnimatedSprite2D.set_frame",
       [](Call& c) { set_frame_and_progress(c.rt, c.self, c.i(0), std::signbit(playing_speed(c.self)) ? 1.0 : 0.0); });
    on(r, "AnimatedSprite2D.set_frame_and_progress",
       [](Call& c) { set_frame_and_progress(c.rt, c.self, c.i(0), c.f(1)); });
    on(r, "AnimatedSprite2D.set_animation", [](Call& c) {
        // Setting the current name again must not restart the animation or send a signal.
        if (c.self->value(OV_NAME("animation")).as_name() == c.n(0)) return;
        c.self->store(OV_NAME("animation"), Variant(c.n(0)));
        set_frame_and_progress(c.rt, c.self, 0, 0.0);
        emit(c.rt, c.self, OV_NAME("animation_changed"));
        queue_redraw(c.rt, c.self);
    });
    on(r, "AnimatedSprite2D.set_sprite_frames", [](Call& c) {
        c.self->store(OV_NAME("sprite_frames"), c.arg(0));
        // Without frames there is nothing to advance, so playback stops and internal processing is
        // switched off.
        if (!c.o(0)) pause(c.rt, c.self);
        // Passes the current values through again to clamp them to the new resource: frame 7
        // becomes 3 when the animation has 4 frames there.
        set_frame_and_progress(c.rt, c.self, c.self->value(OV_NAME("frame")).inum(),
                               c.self->value(OV_NAME("frame_progress")).num());
        emit(c.rt, c.self, OV_NAME("sprite_frames_changed"));
        queue_redraw(c.rt, c.self);
    });
    on_notify(r, "AnimatedSprite2D", sprite_notify);
}

}  // namespace

void step_tweens(Runtime& r, double delta, bool physics) {
    if (r.tweens.empty()) return;
    // Handlers may create tweens, which appends to r.tweens and could invalidate an iterator into
    // it. The copy keeps the loop valid, and new tweens get their first step on a later call.
    std::vector<Variant> snapshot = r.tweens;
    for (Variant& v : snapshot) {
        Object* t = v.object();
        if (!t) continue;
        auto& st = tween_of(t);
        // Process mode 0 selects the physics step and other modes the ordinary one, so each tween
        // advances in one of the two.
        if (st.dead || (st.process_mode == 0) != physics) continue;
        // While the tree is paused, a tween runs if its pause mode is 2 or if its bound node still
        // exists and has process mode 3.
        if (r.paused && st.pause_mode != 2) {
            Object* bound = object_lookup(st.bound_node);
            bool bound_runs = bound && bound->node && bound->node->process_mode == 3;
            if (!bound_runs) continue;
        }
        step_tween(r, t, st.ignore_time_scale ? delta : delta * r.time_scale);
    }
    auto& list = r.tweens;
    // Removal waits until the loop is over and covers tweens that a handler killed along the way.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Variant& v) {
                                  Object* t = v.object();
                                  return !t || tween_of(t).dead;
                              }),
               list.end());
}

void step_timers(Runtime& r, double delta, bool physics) {
    if (r.timers.empty()) return;
    // A handler for timeout may create timers, so the loop runs over a copy and the ids to remove
    // are gathered in done.
    std::vector<Timer> timers = r.timers;
    std::vector<uint64_t> done;
    for (Timer& t : timers) {
        if (t.physics != physics) continue;
        Object* o = object_lookup(t.object_id);
        if (!o) {
            done.push_back(t.object_id);
            continue;
        }
        if (r.paused && !t.always) continue;
        // The time comes from the object's property and not from the record, so a script that
        // writes time_left changes when the timer fires.
        double left = o->value(OV_NAME("time_left")).num() - (t.ignore_scale ? delta : delta * r.time_scale);
        // Stored before the signal and held at 0, so a handler does not see a negative time.
        o->store(OV_NAME("time_left"), Variant(std::max(0.0, left)));
        if (left <= 0) {
            emit(r, o, OV_NAME("timeout"));
            done.push_back(t.object_id);
        }
    }
    if (done.empty()) return;
    auto gone = [&](uint64_t id) { return std::find(done.begin(), done.end(), id) != done.end(); };
    // Erases by id from the live list instead of writing the copy back, which would lose timers
    // created by handlers.
    r.timers.erase(std::remove_if(r.timers.begin(), r.timers.end(), [&](const Timer& t) { return gone(t.object_id); }),
                   r.timers.end());
    // Gives up the runtime's own reference to each finished timer object.
    r.timer_objects.erase(std::remove_if(r.timer_objects.begin(), r.timer_objects.end(),
                                         [&](const Variant& v) { return gone(v.object_id()); }),
                          r.timer_objects.end());
}

void install_animation(Runtime& r) {
    install_tween(r);
    install_timers(r);
    install_sprites(r);
}

}  // namespace ov::host
