#pragma once
// A visitor made of lambdas, one arm for each alternative: std::visit(Arms{[](const A&) {...}, ...}, v).

namespace ov {

template <class... F>
struct Arms : F... {
    using F::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17, used by the fuzz build).
template <class... F>
Arms(F...) -> Arms<F...>;

}  // namespace ov
