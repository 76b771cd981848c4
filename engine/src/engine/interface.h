/*
 * Lays out the records and function pointers that cross between the engine and this library, and
 * declares the one table through which the binding calls the engine. The records pass by pointer
 * with no description of their layout, so the order and width of their fields are the contract.
 * bind() fills Interface by name, api() hands it out, and the small accessors below carry the
 * library pointer and the main thread's id. The enums give names to numbers that travel in the
 * records' plain integer fields.
 */
#pragma once
// The engine's binary interface as this binding uses it: records in the engine's field order and the functions we
// look up at start-up. Nothing outside engine/ includes this file.
#include <cstdint>
#include <string_view>
#include <thread>

// The interface's records, in the engine's field order and with the interface's types. The headless host declares
// these same records under these same names: each side's functions then have exactly the types the other side calls
// them through, which clang's function check compares, the names of the records pointed to included.
namespace ov::abi {

using Args = const void* const*;
using VirtualFn = void (*)(void* instance, Args args, void* ret);
using GetProcAddress = void (*(*)(const char* name))();

// Starts out as success, since error 0 is kCallOk. In Godot, a wrong argument type puts the
// argument's index in argument and the wanted Variant type in expected; a wrong argument count
// puts the wanted count in expected.
struct CallError {
    std::uint32_t error = 0;
    std::int32_t argument = 0;
    std::int32_t expected = 0;
};

// The engine fills this in for get_godot_version2 and keeps ownership of the strings. hex packs
// one byte per part: major 1, minor 2, patch 3 gives 0x010203.
struct GodotVersion2 {
    std::uint32_t major, minor, patch, hex;
    const char *status, *build, *hash;
    std::uint64_t timestamp;
    const char* string;
};

// Filled in by the library when it is entered. The engine then calls initialize with rising levels
// and, on the way down, deinitialize with falling ones, handing back userdata each time.
struct Initialization {
    std::uint32_t minimum_initialization_level;
    void* userdata;
    void (*initialize)(void* userdata, std::uint32_t level);
    void (*deinitialize)(void* userdata, std::uint32_t level);
};

// These callbacks receive no userdata, so whatever they work on has to be reachable from global
// state.
struct MainLoopCallbacks {
    void (*startup_func)();
    void (*shutdown_func)();
    void (*frame_func)();
};

// The record only points at its names and hint string; they must stay alive for as long as the
// engine reads the record.
struct PropertyInfo {
    std::uint32_t type;
    const void* name;        // StringName*
    const void* class_name;  // StringName*
    std::uint32_t hint;
    const void* hint_string;  // String*
    std::uint32_t usage;
};

// The instance passed to the callbacks is the pointer bound earlier with object_set_instance,
// while class_userdata comes back unchanged in those that act for the class. Flags and truth
// values are single bytes, not bool.
struct ClassCreationInfo5 {
    std::uint8_t is_virtual, is_abstract, is_exposed, is_runtime;
    const void* icon_path;  // String*
    std::uint8_t (*set_func)(void* instance, const void* name, const void* value);
    std::uint8_t (*get_func)(void* instance, const void* name, void* ret);
    // The returned list stays the library's: the engine gives it back to free_property_list_func
    // with the same count once it has read it.
    const PropertyInfo* (*get_property_list_func)(void* instance, std::uint32_t* count);
    void (*free_property_list_func)(void* instance, const PropertyInfo* list, std::uint32_t count);
    std::uint8_t (*property_can_revert_func)(void* instance, const void* name);
    std::uint8_t (*property_get_revert_func)(void* instance, const void* name, void* ret);
    std::uint8_t (*validate_property_func)(void* instance, PropertyInfo* property);
    void (*notification_func)(void* instance, std::int32_t what, std::uint8_t reversed);
    void (*to_string_func)(void* instance, std::uint8_t* is_valid, void* out);
    void (*reference_func)(void* instance);
    void (*unreference_func)(void* instance);
    // Returns the engine's object, not the library's own instance; free_instance_func is the one
    // that receives the instance.
    void* (*create_instance_func)(void* class_userdata, std::uint8_t notify_postinitialize);
    void (*free_instance_func)(void* class_userdata, void* instance);
    void* (*recreate_instance_func)(void* class_userdata, void* object);
    // A null result tells the engine that the class does not implement the virtual method of that
    // name.
    VirtualFn (*get_virtual_func)(void* class_userdata, const void* name, std::uint32_t hash);
    void* (*get_virtual_call_data_func)(void* class_userdata, const void* name, std::uint32_t hash);
    void (*call_virtual_with_data_func)(void* instance, const void* name, void* call_data, Args args, void* ret);
    void* class_userdata;
};

using CallFn = void (*)(void* method_userdata, void* instance, Args args, std::int64_t count, void* ret,
                        CallError* error);
using PtrCallFn = void (*)(void* method_userdata, void* instance, Args args, void* ret);

// A method has two entries. call_func gets Variants with a count and can report a CallError;
// ptrcall_func gets bare typed values with neither, so both sides must already agree on the
// signature. Defaults belong to the last arguments: with three arguments and one default, it is
// the third that may be left out.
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

// object_id is an id rather than a pointer, so the engine can tell that the object has gone.
// free_func ends the life of callable_userdata, and two callables that equal_func calls equal must
// also get the same hash from hash_func.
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

namespace ov::engine::gd {

using abi::Args;
using abi::CallableCustomInfo2;
using abi::CallError;
using abi::CallFn;
using abi::ClassCreationInfo5;
using abi::ClassMethodInfo;
using abi::GetProcAddress;
using abi::GodotVersion2;
using abi::Initialization;
using abi::MainLoopCallbacks;
using abi::PropertyInfo;
using abi::PtrCallFn;
using abi::VirtualFn;

// The values CallError::error takes. The enum is unscoped, so they can be assigned to that field
// without a cast.
enum CallErrorType : std::uint32_t {
    kCallOk = 0,
    kCallInvalidMethod = 1,
    kCallInvalidArgument = 2,
    kCallTooManyArguments = 3,
    kCallTooFewArguments = 4,
    kCallInstanceIsNull = 5,
};

// Ascending start-up order; shutdown runs through it backwards.
enum Level : std::uint32_t { kCore = 0, kServers = 1, kScene = 2, kEditor = 3 };

// Bits that can be joined: a normal const method is 1 | 4 = 5.
enum MethodFlags : std::uint32_t { kMethodNormal = 1, kMethodConst = 4, kMethodStatic = 32 };
// With kHintResourceType the hint string holds the name of the resource class.
enum PropertyHint : std::uint32_t { kHintNone = 0, kHintResourceType = 17 };
// kUsageDefault is 2 | 4, stored and shown in the editor. kUsageNilIsVariant is bit 17 and makes a
// property of type nil mean a value of any type.
enum PropertyUsage : std::uint32_t { kUsageNone = 0, kUsageDefault = 6, kUsageNilIsVariant = 131072 };

using Destructor = void (*)(void*);
using Constructor = void (*)(void* base, Args args);
using FromType = void (*)(void* variant, const void* value);
using ToType = void (*)(void* value, const void* variant);
using Utility = void (*)(void* ret, Args args, std::int32_t count);

// Every interface function the binding calls, looked up once when the library is entered.
struct Interface {
    // Unlike the records above, the order here is free, as bind() fills each field by name. A
    // field added without its own line in bind() stays null.
    void (*get_godot_version2)(GodotVersion2*);
    // The arguments are the text, function, file, line and a flag for notifying the editor, as
    // log.cpp passes them.
    void (*print_error)(const char*, const char*, const char*, std::int32_t, std::uint8_t);
    void (*print_warning)(const char*, const char*, const char*, std::int32_t, std::uint8_t);
    void (*variant_new_copy)(void*, const void*);
    void (*variant_new_nil)(void*);
    void (*variant_destroy)(void*);
    void (*variant_call)(void*, const void*, Args, std::int64_t, void*, CallError*);
    // The last byte reports whether the access was valid; there is no other sign of failure.
    void (*variant_set)(void*, const void*, const void*, std::uint8_t*);
    void (*variant_get)(const void*, const void*, void*, std::uint8_t*);
    void (*variant_stringify)(const void*, void*);
    std::uint32_t (*variant_get_type)(const void*);
    std::uint64_t (*variant_get_object_instance_id)(const void*);
    FromType (*get_variant_from_type_constructor)(std::uint32_t);
    ToType (*get_variant_to_type_constructor)(std::uint32_t);
    Constructor (*variant_get_ptr_constructor)(std::uint32_t, std::int32_t);
    Destructor (*variant_get_ptr_destructor)(std::uint32_t);
    void (*variant_construct)(std::uint32_t, void*, Args, std::int32_t, CallError*);
    Utility (*variant_get_ptr_utility_function)(const void*, std::int64_t);
    // The length is passed explicitly, so the text needs no terminating null.
    std::int64_t (*string_new_with_utf8_chars_and_len2)(void*, const char*, std::int64_t);
    // Returns the full length even for a null buffer, which allows one call to measure and a
    // second to write. It adds no terminating null.
    std::int64_t (*string_to_utf8_chars)(const void*, char*, std::int64_t);
    void (*string_name_new_with_utf8_chars_and_len)(void*, const char*, std::int64_t);
    std::uint8_t* (*packed_byte_array_operator_index)(void*, std::int64_t);
    const std::uint8_t* (*packed_byte_array_operator_index_const)(const void*, std::int64_t);
    void (*object_method_bind_call)(const void*, void*, Args, std::int64_t, void*, CallError*);
    // Takes no count and no error slot: a wrong number or form of arguments goes unnoticed.
    void (*object_method_bind_ptrcall)(const void*, void*, Args, void*);
    void (*object_destroy)(void*);
    void* (*global_get_singleton)(const void*);
    void (*object_set_instance)(void*, const void*, void*);
    void* (*object_cast_to)(const void*, void*);
    // Null when no living object has the id, which makes an id the way to remember an object that
    // may be freed.
    void* (*object_get_instance_from_id)(std::uint64_t);
    std::uint64_t (*object_get_instance_id)(const void*);
    void* (*ref_get_object)(const void*);
    void (*ref_set_object)(void*, void*);
    void (*callable_custom_create2)(void*, const CallableCustomInfo2*);
    void* (*classdb_construct_object2)(const void*);
    // The last argument is the hash of the method's signature; a name with a hash the engine does
    // not know yields null.
    void* (*classdb_get_method_bind)(const void*, const void*, std::int64_t);
    void* (*classdb_get_class_tag)(const void*);
    void (*classdb_register_extension_class5)(void*, const void*, const void*, const ClassCreationInfo5*);
    void (*classdb_register_extension_class_method)(void*, const void*, const ClassMethodInfo*);
    void (*classdb_register_extension_class_property)(void*, const void*, const PropertyInfo*, const void*,
                                                      const void*);
    void (*classdb_register_extension_class_signal)(void*, const void*, const void*, const PropertyInfo*, std::int64_t);
    void (*classdb_unregister_extension_class)(void*, const void*);
    void (*editor_help_load_xml_from_utf8_chars_and_len)(const char*, std::int64_t);
    void (*register_main_loop_callbacks)(void*, const MainLoopCallbacks*);
};

// The bound interface; valid between a successful bind() and the end of the process.
const Interface& api();
// Looks every function up. Fails, naming the first function the engine lacks, when one is missing.
bool bind(GetProcAddress lookup, std::string_view& missing);
// Null until set_library() has run; the pointer is kept as given and not owned.
void* library();
void set_library(void* library);
// The engine may be called only where this is true; log.cpp falls back to standard error
// elsewhere.
bool on_main_thread();
void set_main_thread(std::thread::id id);

}  // namespace ov::engine::gd
