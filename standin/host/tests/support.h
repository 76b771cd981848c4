// Test projects written on the fly, and calls into the engine's interface as an extension makes them.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/abi.h"
#include "host/interface.h"
#include "host/runtime.h"
#include "ov_host/host.h"

namespace ov::host::test {

namespace fs = std::filesystem;

// A project in a fresh temporary directory; files are written relative to it.
struct Project {
    fs::path dir;
    explicit Project(const std::map<std::string, std::string>& files) {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("ov-host-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (auto& [name, text] : files) write(name, text);
        if (!files.count("project.godot")) write("project.godot", "config_version=5\n");
    }
    ~Project() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    Options options() const {
        Options o;
        o.project_dir = dir.string();
        return o;
    }
};

// A project whose main scene is `scene` (the text of a .tscn).
inline Project scene_project(const std::string& scene, const std::string& extra_settings = {}) {
    return Project({{"project.godot",
                     "config_version=5\n\n[application]\n\nrun/main_scene=\"res://main.tscn\"\n\n" + extra_settings},
                    {"main.tscn", scene}});
}

template <class F>
F fn(const char* name) {
    return reinterpret_cast<F>(get_proc_address(name));
}

inline Object* construct(const char* cls) {
    StringName n(cls);
    return static_cast<Object*>(fn<void* (*)(const void*)>("classdb_construct_object2")(&n));
}

inline const MethodSig* bind(const char* cls, const char* method, int64_t hash) {
    StringName c(cls), m(method);
    return static_cast<const MethodSig*>(
        fn<void* (*)(const void*, const void*, int64_t)>("classdb_get_method_bind")(&c, &m, hash));
}

// object_method_bind_call, returning the call error's code.
inline uint32_t bind_call(const MethodSig* b, Object* self, const std::vector<Variant>& args, Variant* ret = nullptr) {
    std::vector<const Variant*> ptrs;
    ptrs.reserve(args.size());
    for (const auto& a : args) ptrs.push_back(&a);
    abi::CallError err{};
    alignas(8) unsigned char raw[sizeof(Variant)];
    fn<void (*)(const void*, void*, const void* const*, int64_t, void*, abi::CallError*)>("object_method_bind_call")(
        b, self, reinterpret_cast<const void* const*>(ptrs.data()), int64_t(ptrs.size()), raw, &err);
    Variant* result = reinterpret_cast<Variant*>(raw);
    if (ret) *ret = *result;
    result->~Variant();
    return err.error;
}

// A callable the test owns, counting its calls and keeping the last arguments.
struct Recorder {
    int calls = 0;
    std::vector<Variant> last;
    std::vector<std::string> seen;  // the first argument of each call, as text
    Callable callable(uint64_t owner = 0) {
        return Callable::native(owner, [this](const Variant* const* a, int n, Variant&) {
            ++calls;
            last.assign(a, a + n);
            seen.push_back(n > 0 ? a[0]->stringify().str() : "");
        });
    }
};

inline void connect(Runtime& r, Object* o, const char* signal, const Callable& c) {
    call(r, o, "connect", {Variant(StringName(signal)), Variant(c)});
}

}  // namespace ov::host::test
