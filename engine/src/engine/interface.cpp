/*
 * Holds the table of engine functions and two other pieces of process-wide state, the library
 * pointer and the main thread's id. bind() fills the table through the engine's lookup and must
 * succeed before anything calls through api(), because every pointer in it is null until then. The
 * thread id is atomic since any thread may ask on_main_thread().
 */
#include "engine/interface.h"

#include <atomic>

namespace ov::engine::gd {
namespace {

Interface g_api{};
void* g_library = nullptr;
std::atomic<std::thread::id> g_main_thread{};

// Keeps only the first name that fails, so missing must be empty when the first lookup starts.
template <class F>
bool fetch(GetProcAddress lookup, const char* name, F& slot, std::string_view& missing) {
    slot = reinterpret_cast<F>(lookup(name));
    if (slot == nullptr && missing.empty()) missing = name;
    return slot != nullptr;
}

}  // namespace

const Interface& api() { return g_api; }
void* library() { return g_library; }
void set_library(void* library) { g_library = library; }
// Relaxed order is enough because no other data is published through the id. Until
// set_main_thread() runs, the stored id matches no running thread and the answer is false
// everywhere.
bool on_main_thread() { return std::this_thread::get_id() == g_main_thread.load(std::memory_order_relaxed); }
void set_main_thread(std::thread::id id) { g_main_thread.store(id, std::memory_order_relaxed); }

bool bind(GetProcAddress lookup, std::string_view& missing) {
    Interface a{};
    bool ok = true;
// The macro argument is both field and lookup string, so a field must be spelled as the engine
// spells the function.
#define OV_FETCH(name) ok = fetch(lookup, #name, a.name, missing) && ok
    OV_FETCH(get_godot_version2);
    OV_FETCH(print_error);
    OV_FETCH(print_warning);
    OV_FETCH(variant_new_copy);
    OV_FETCH(variant_new_nil);
    OV_FETCH(variant_destroy);
    OV_FETCH(variant_call);
    OV_FETCH(variant_set);
    OV_FETCH(variant_get);
    OV_FETCH(variant_stringify);
    OV_FETCH(variant_get_type);
    OV_FETCH(variant_get_object_instance_id);
    OV_FETCH(get_variant_from_type_constructor);
    OV_FETCH(get_variant_to_type_constructor);
    OV_FETCH(variant_get_ptr_constructor);
    OV_FETCH(variant_get_ptr_destructor);
    OV_FETCH(variant_construct);
    OV_FETCH(variant_get_ptr_utility_function);
    OV_FETCH(string_new_with_utf8_chars_and_len2);
    OV_FETCH(string_to_utf8_chars);
    OV_FETCH(string_name_new_with_utf8_chars_and_len);
    OV_FETCH(packed_byte_array_operator_index);
    OV_FETCH(packed_byte_array_operator_index_const);
    OV_FETCH(object_method_bind_call);
    OV_FETCH(object_method_bind_ptrcall);
    OV_FETCH(object_destroy);
    OV_FETCH(global_get_singleton);
    OV_FETCH(object_set_instance);
    OV_FETCH(object_cast_to);
    OV_FETCH(object_get_instance_from_id);
    OV_FETCH(object_get_instance_id);
    OV_FETCH(ref_get_object);
    OV_FETCH(ref_set_object);
    OV_FETCH(callable_custom_create2);
    OV_FETCH(classdb_construct_object2);
    OV_FETCH(classdb_get_method_bind);
    OV_FETCH(classdb_get_class_tag);
    OV_FETCH(classdb_register_extension_class5);
    OV_FETCH(classdb_register_extension_class_method);
    OV_FETCH(classdb_register_extension_class_property);
    OV_FETCH(classdb_register_extension_class_signal);
    OV_FETCH(classdb_unregister_extension_class);
    OV_FETCH(editor_help_load_xml_from_utf8_chars_and_len);
    OV_FETCH(register_main_loop_callbacks);
#undef OV_FETCH
    // The table is replaced as a whole or not at all: after a failed lookup api() still returns
    // what it held before.
    if (ok) g_api = a;
    return ok;
}

}  // namespace ov::engine::gd
