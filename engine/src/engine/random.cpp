#include "engine/random.h"

#include "engine/interface.h"
#include "engine/raw.h"

namespace ov::engine {
namespace {

gd::Utility g_randf = nullptr;
gd::Utility g_randf_range = nullptr;
gd::Utility g_randi_range = nullptr;
const detail::CacheHooks kHooks{[] {}, [] { g_randf = g_randf_range = g_randi_range = nullptr; }};

}  // namespace

double randf() {
    if (g_randf == nullptr)
        g_randf = gd::api().variant_get_ptr_utility_function(detail::interned("randf").get(), 2086227845);
    double out = 0.0;
    g_randf(&out, nullptr, 0);
    return out;
}

double randf_range(double from, double to) {
    if (g_randf_range == nullptr)
        g_randf_range = gd::api().variant_get_ptr_utility_function(detail::interned("randf_range").get(), 92296394);
    double out = 0.0;
    const void* args[] = {&from, &to};
    g_randf_range(&out, args, 2);
    return out;
}

std::int64_t randi_range(std::int64_t from, std::int64_t to) {
    if (g_randi_range == nullptr)
        g_randi_range = gd::api().variant_get_ptr_utility_function(detail::interned("randi_range").get(), 3133453818);
    std::int64_t out = 0;
    const void* args[] = {&from, &to};
    g_randi_range(&out, args, 2);
    return out;
}

}  // namespace ov::engine
