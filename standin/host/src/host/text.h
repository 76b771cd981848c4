// The engine's text form of values, as project.godot, scenes and resources write them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace ov::host {

struct Runtime;

class ValueParser {
public:
    // Resolves SubResource("id") and ExtResource("id"); kind is "SubResource" or "ExtResource".
    using Resolver = std::function<Variant(std::string_view kind, std::string_view id)>;

    ValueParser(Runtime& r, std::string_view text, Resolver resolver = {})
        : rt_(r), s_(text), resolve_(std::move(resolver)) {}
    bool parse(Variant& out);
    size_t position() const { return pos_; }
    const std::string& error() const { return error_; }
    void skip_space();
    bool at_end();

private:
    bool value(Variant& out);
    bool string_literal(std::string& out);
    bool number(Variant& out);
    bool identifier(std::string& out);
    bool expect(char c);
    bool peek(char c);
    bool numbers(std::vector<double>& out);
    bool fail(std::string why);

    Runtime& rt_;
    std::string_view s_;
    size_t pos_ = 0;
    Resolver resolve_;
    std::string error_;
};

// Splits `a: T = d, b: U` at top-level commas.
std::vector<std::string> split_top_level(std::string_view s, char sep = ',');
std::string trim(std::string_view s);

}  // namespace ov::host
