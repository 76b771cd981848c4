// The engine interface's records, in the engine's field order and with the interface's types. The binding declares
// these same records under these same names: the extension's functions then have exactly the types this host calls
// them through, and ours the types it calls them through, which clang's function check compares, the names of the
// records pointed to included. Only the host's sources include this file; its headers declare what they need.
#pragma once

#include <cstdint>

namespace ov::abi {

using Args = const void* const*;
using VirtualFn = void (*)(void* instance, Args args, void* ret);
using GetProcAddress = void (*(*)(const char* name))();

// A callee reports failure by writing into this record, because the call functions that take a
// pointer to it return void. The zero defaults mean that a callee which writes nothing leaves
// error at 0.
struct CallError {
    std::uint32_t error = 0;
    std::int32_t argument = 0;
    std::int32_t expected = 0;
};

// The four 32-bit numbers fill 16 bytes, so on a 64-bit target the pointers after them are aligned
// without padding.
struct GodotVersion2 {
    std::uint32_t major, minor, patch, hex;
    const char *status, *build, *hash;
    std::uint64_t timestamp;
    const char* string;
};

// userdata is opaque to whoever calls: it is handed back unchanged to both callbacks, together
// with the level being entered or left.
struct Initialization {
    std::uint32_t minimum_initialization_level;
    void* userdata;
    void (*initialize)(void* userdata, std::uint32_t level);
    void (*deinitialize)(void* userdata, std::uint32_t level);
};

// These callbacks take no userdata, so they must reach their state through globals.
struct MainLoopCallbacks {
    void (*startup_func)();
    void (*shutdown_func)();
    void (*frame_func)();
};

// The record holds bare pointers, so the StringName and String objects behind them must outlive
// each use of it. They point to engine objects, not to character data.
struct PropertyInfo {
    std::uint32_t type;
    const void* name;        // StringName*
    const void* class_name;  // StringName*
    std::uint32_t hint;
    const void* hint_string;  // String*
    std::uint32_t usage;
};

// Truth values are uint8_t, as in a C interface. Functions that act on an existing object mostly
// take instance, while creation and virtual lookup take class_userdata.
struct ClassCreationInfo5 {
    std::uint8_t is_virtual, is_abstract, is_exposed, is_runtime;
    const void* icon_path;  // String*
    std::uint8_t (*set_func)(void* instance, const void* name, const void* value);
    std::uint8_t (*get_func)(void* instance, const void* name, void* ret);
    const PropertyInfo* (*get_property_list_func)(void* instance, std::uint32_t* count);
    // Pairs with get_property_list_func: it receives the list and the count that call produced, so
    // the side that allocated the array also releases it.
    void (*free_property_list_func)(void* instance, const PropertyInfo* list, std::uint32_t count);
    std::uint8_t (*property_can_revert_func)(void* instance, const void* name);
    std::uint8_t (*property_get_revert_func)(void* instance, const void* name, void* ret);
    std::uint8_t (*validate_property_func)(void* instance, PropertyInfo* property);
    void (*notification_func)(void* instance, std::int32_t what, std::uint8_t reversed);
    void (*to_string_func)(void* instance, std::uint8_t* is_valid, void* out);
    void (*reference_func)(void* instance);
    void (*unreference_func)(void* instance);
    void* (*create_instance_func)(void* class_userdata, std::uint8_t notify_postinitialize);
    void (*free_instance_func)(void* class_userdata, void* instance);
    void* (*recreate_instance_func)(void* class_userdata, void* object);
    VirtualFn (*get_virtual_func)(void* class_userdata, const void* name, std::uint32_t hash);
    // The second route to a virtual: this returns call data, which call_virtual_with_data_func
    // later receives, whereas get_virtual_func returns a function to call directly.
    void* (*get_virtual_call_data_func)(void* class_userdata, const void* name, std::uint32_t hash);
    void (*call_virtual_with_data_func)(void* instance, const void* name, void* call_data, Args args, void* ret);
    void* class_userdata;
};

using CallFn = void (*)(void* method_userdata, void* instance, Args args, std::int64_t count, void* ret,
                        CallError* error);
using PtrCallFn = void (*)(void* method_userdata, void* instance, Args args, void* ret);

// arguments_info and arguments_metadata are parallel arrays of argument_count entries;
// default_arguments has its own count. call_func gets a count and an error record, but
// ptrcall_func gets neither, so its caller must pass exactly the declared arguments.
struct ClassMethodInfo {
    const void* name;  // StringName*
    void* method_userdata;
    CallFn call_func;
    PtrCallFn ptrcall_func;
    std::uint32_t method_flags;
    std::uint8_t has_return_value;
    const PropertyInfo* return_value_info;
    std::uint32_t return_value_metadata;
    std::uint32_t argument_count;
    const PropertyInfo* arguments_info;
    const std::uint32_t* arguments_metadata;
    std::uint32_t default_argument_count;
    const void* const* default_arguments;  // Variant*
};

// Callables that equal_func treats as equal must give the same hash_func result, or hashed lookups
// miss them. free_func ends the life of callable_userdata, so nothing may use it afterwards.
struct CallableCustomInfo2 {
    void* callable_userdata;
    void* token;
    std::uint64_t object_id;
    void (*call_func)(void* callable_userdata, Args args, std::int64_t count, void* ret, CallError* error);
    std::uint8_t (*is_valid_func)(void* callable_userdata);
    void (*free_func)(void* callable_userdata);
    std::uint32_t (*hash_func)(void* callable_userdata);
    std::uint8_t (*equal_func)(void* callable_userdata_a, void* callable_userdata_b);
    std::uint8_t (*less_than_func)(void* callable_userdata_a, void* callable_userdata_b);
    void (*to_string_func)(void* callable_userdata, std::uint8_t* is_valid, void* out);
    std::int64_t (*get_argument_count_func)(void* callable_userdata, std::uint8_t* is_valid);
};

}  // namespace ov::abi
