#pragma once
// Drives one scenario against the Subject beside it, through the engine as a script would: calls by name (checked
// variants) and pointer calls (plain values, as typed scripts make them). It prints what it sees, one line each,
// for the tests to compare.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "subject.h"

namespace ov::testlib {

class Driver : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<Driver>& c);

    std::string scenario;
    void ready();
    void process(double delta);
    void heard(double value);

private:
    Subject* subject() const;
    void calls();
    void pointer_calls();
    void properties();
    void signals();
    void failures();
    void handles_begin();
    void handles_end();
    void scenes();
    void draws();
    void shutdown_work();
    void warnings();
    void core_counts(std::int64_t frame);
    void callbacks(std::int64_t frame);
    std::int64_t frame_ = 0;
    std::chrono::steady_clock::time_point began_;
    engine::Handle<engine::Node> doomed_;
    engine::Handle<Subject> doomed_subject_;
};

}  // namespace ov::testlib
