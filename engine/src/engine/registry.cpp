#include "engine/registry.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

#include "engine/class.h"
#include "engine/raw.h"

namespace ov::engine::detail {

struct ClassBuilder::Entry {
    ClassRecord record;
    std::string name, base;
    std::unique_ptr<RawName> raw_name, raw_base;
    std::vector<std::pair<std::string, gd::VirtualFn>> callbacks;
    std::vector<std::unique_ptr<MethodData>> methods;
    std::set<std::string> members;

    using Doc = MemberDoc;
    ClassDocs reference;
    std::size_t last = kNone;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};

namespace {

struct Records {
    std::mutex lock;
    std::vector<ClassRecord> classes;
    std::vector<BlockRecord> blocks;
};
Records& records() {
    static Records instance;
    return instance;
}

std::vector<std::unique_ptr<ClassBuilder::Entry>> g_registered;

thread_local void* t_constructing = nullptr;

struct Constructing {
    explicit Constructing(void* object) : previous(t_constructing) { t_constructing = object; }
    Constructing(const Constructing&) = delete;
    Constructing& operator=(const Constructing&) = delete;
    ~Constructing() { t_constructing = previous; }
    void* previous;
};

// The engine callbacks the library answers. A name outside this list is a typing mistake that would otherwise
// never be called.
constexpr std::string_view kCallbacks[] = {
    "_ready",          "_process",   "_physics_process", "_enter_tree",
    "_exit_tree",      "_input",     "_unhandled_input", "_unhandled_key_input",
    "_shortcut_input", "_draw",      "_gui_input",       "_get_drag_data",
    "_can_drop_data",  "_drop_data", "_has_point",       "_get_minimum_size",
    "_get_tooltip",    "_pressed",   "_toggled",
};

// Temporary engine forms of a property record; the engine copies what it is given.
struct RawProperty {
    explicit RawProperty(const PropertyDecl& decl)
        : name(decl.name), class_name(decl.class_name), hint(decl.hint_string) {
        info = {static_cast<std::uint32_t>(decl.type), name.get(), class_name.get(), decl.hint, hint.get(), decl.usage};
    }
    RawName name, class_name;
    RawString hint;
    gd::PropertyInfo info{};
};

void* create(void* userdata, std::uint8_t notify) {
    auto& entry = *static_cast<ClassBuilder::Entry*>(userdata);
    const auto& api = gd::api();
    void* object = api.classdb_construct_object2(entry.raw_base->get());
    std::uint64_t id = object ? api.object_get_instance_id(object) : 0;
    if (object == nullptr || api.object_get_instance_from_id(id) != object) {
        report_failure(entry.name, "Cannot construct Base; was object freed during initialization?");
        return nullptr;
    }
    void* holder = nullptr;
    try {
        Constructing context(object);
        holder = entry.record.make(id);
    } catch (const std::exception& failure) {
        engine::report_failure(entry.name + " constructor", failure);
        api.object_destroy(object);
        return nullptr;
    }
    api.object_set_instance(object, entry.raw_name->get(), holder);
    track_instance(id, entry.record.value(holder), entry.record.tag);
    if (notify != 0) {
        try {
            post_initialize(object);
        } catch (const std::exception& failure) {
            engine::report_failure(entry.name, failure);
        }
    }
    return object;
}

void free_instance(void* userdata, void* holder) {
    auto& entry = *static_cast<ClassBuilder::Entry*>(userdata);
    untrack_instance(entry.record.id(holder));
    entry.record.free(holder);
}

void* recreate(void* userdata, void* object) {
    auto& entry = *static_cast<ClassBuilder::Entry*>(userdata);
    std::uint64_t id = gd::api().object_get_instance_id(object);
    try {
        Constructing context(object);
        void* holder = entry.record.make(id);
        gd::api().object_set_instance(object, entry.raw_name->get(), holder);
        track_instance(id, entry.record.value(holder), entry.record.tag);
        return holder;
    } catch (const std::exception& failure) {
        engine::report_failure(entry.name + " constructor", failure);
        return nullptr;
    }
}

void nothing_at_ready(void*, gd::Args, void*) {}

gd::VirtualFn find_callback(void* userdata, const void* name, std::uint32_t) {
    auto& entry = *static_cast<ClassBuilder::Entry*>(userdata);
    std::string wanted = utf8_of_name(name);
    for (const auto& [callback, function] : entry.callbacks)
        if (callback == wanted) return function;
    // Every class answers _ready, so that each one sees the same ready step whether or not it has work there.
    return wanted == "_ready" ? &nothing_at_ready : nullptr;
}

std::string xml_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string doc_type(const PropertyDecl& decl) {
    if (!decl.class_name.empty()) return decl.class_name;
    if (decl.type == Type::Nil) return "Variant";
    return std::string(type_name(decl.type));
}

}  // namespace

std::string class_reference(const ClassDocs& entry) {
    std::string brief = entry.description, rest;
    if (auto cut = brief.find("[br]"); cut != std::string::npos) {
        rest = brief.substr(cut + 4);
        brief.resize(cut);
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<class name=\"" + xml_escaped(entry.name) +
                      "\" inherits=\"" + xml_escaped(entry.base) + "\">\n<brief_description>" + xml_escaped(brief) +
                      "</brief_description>\n<description>" + xml_escaped(rest) + "</description>\n";
    auto section = [&](std::string_view kind, std::string_view tag, auto&& body) {
        std::string inner;
        for (const auto& doc : entry.docs)
            if (doc.kind == kind) inner += body(doc);
        if (!inner.empty()) xml += "<" + std::string(tag) + ">\n" + inner + "</" + std::string(tag) + ">\n";
    };
    auto parameters = [](const MemberDoc& doc) {
        std::string out;
        for (std::size_t i = 0; i < doc.parameters.size(); ++i)
            out += "<param index=\"" + std::to_string(i) + "\" name=\"" + xml_escaped(doc.parameters[i].name) +
                   "\" type=\"" + xml_escaped(doc_type(doc.parameters[i])) + "\" />\n";
        return out;
    };
    section("method", "methods", [&](const auto& doc) {
        return "<method name=\"" + xml_escaped(doc.name) + "\">\n<return type=\"" +
               (doc.has_result ? xml_escaped(doc_type(doc.result)) : std::string("void")) + "\" />\n" +
               parameters(doc) + "<description>" + xml_escaped(doc.text) + "</description>\n</method>\n";
    });
    section("member", "members", [&](const auto& doc) {
        return "<member name=\"" + xml_escaped(doc.name) + "\" type=\"" + xml_escaped(doc_type(doc.result)) +
               "\" setter=\"" + xml_escaped(doc.setter) + "\" getter=\"" + xml_escaped(doc.getter) + "\">" +
               xml_escaped(doc.text) + "</member>\n";
    });
    section("signal", "signals", [&](const auto& doc) {
        return "<signal name=\"" + xml_escaped(doc.name) + "\">\n" + parameters(doc) + "<description>" +
               xml_escaped(doc.text) + "</description>\n</signal>\n";
    });
    return xml + "</class>\n";
}

void* construction_object() {
    if (t_constructing == nullptr)
        throw std::logic_error("an engine class of the library was constructed outside the engine; use engine::make");
    return t_constructing;
}

void record_class(const ClassRecord& record) {
    std::lock_guard guard(records().lock);
    records().classes.push_back(record);
}

void record_block(const BlockRecord& record) {
    std::lock_guard guard(records().lock);
    records().blocks.push_back(record);
}

std::string_view registered_name(const void* tag) {
    std::lock_guard guard(records().lock);
    for (const auto& record : records().classes)
        if (record.tag == tag) return record.name;
    throw std::logic_error("a class of the library that was never recorded with OV_CLASS");
}

void refuse(const MethodData& data, std::size_t index, Refusal refusal, std::string_view type) {
    std::string parameter = index < data.parameters.size() ? data.parameters[index] : std::to_string(index + 1);
    report_failure(data.label, refusal == Refusal::OutOfRange
                                   ? "argument '" + parameter + "' is out of range for a " + std::string(type)
                                   : "argument '" + parameter + "' is not a " + std::string(type));
}

namespace {

std::string refusal(std::string_view owner, const Holding& holding) {
    return "refused: " + std::string(owner) + " is still in " +
           (holding.alone != nullptr ? *holding.alone : std::string("a query")) +
           ", and a call back into it from a signal handler or a script must wait until that call has returned";
}

}  // namespace

bool Hold::take(Holding& holding, const std::string& label) {
    if (holding.alone != nullptr || (!shared_ && holding.shared > 0)) {
        refused_ = true;
        return false;
    }
    holding_ = &holding;
    if (shared_)
        ++holding.shared;
    else
        holding.alone = &label;
    return true;
}

Hold::Hold(Holding& holding, bool shared, const std::string& label) : shared_(shared) {
    if (!take(holding, label)) report_failure(label, refusal(label.substr(0, label.find('.')), holding));
}

Hold::Hold(Holding& holding, bool shared, const void* owner, const std::string& label) : shared_(shared) {
    if (!take(holding, label)) throw std::logic_error(refusal(registered_name(owner), holding));
}

Hold::~Hold() {
    if (holding_ == nullptr) return;
    if (shared_)
        --holding_->shared;
    else
        holding_->alone = nullptr;
}

// ---- ClassBuilder ----

const std::string& ClassBuilder::class_name() const { return entry_.name; }

bool ClassBuilder::has_method(std::string_view name) const { return entry_.members.contains(std::string(name)); }

void ClassBuilder::add_method(MethodDecl decl) {
    if (!entry_.members.insert(decl.name).second)
        throw std::logic_error(entry_.name + " declares " + decl.name + " twice");
    auto data = std::make_unique<MethodData>();
    data->label = entry_.name + "." + decl.name;
    for (const auto& parameter : decl.parameters) data->parameters.push_back(parameter.name);

    RawName name(decl.name);
    RawProperty result(decl.result);
    std::vector<std::unique_ptr<RawProperty>> raw;
    std::vector<gd::PropertyInfo> parameters;
    std::vector<std::uint32_t> metadata;
    for (const auto& parameter : decl.parameters) {
        raw.push_back(std::make_unique<RawProperty>(parameter));
        parameters.push_back(raw.back()->info);
        metadata.push_back(static_cast<std::uint32_t>(parameter.meta));
    }
    // The engine wants a metadata array whenever there are arguments; give one always.
    metadata.push_back(0);
    gd::ClassMethodInfo info{};
    info.name = name.get();
    info.method_userdata = data.get();
    info.call_func = decl.call;
    info.ptrcall_func = decl.ptrcall;
    info.method_flags = gd::kMethodNormal | (decl.is_const ? gd::kMethodConst : 0U);
    info.has_return_value = decl.has_return ? 1 : 0;
    info.return_value_info = decl.has_return ? &result.info : nullptr;
    info.return_value_metadata = static_cast<std::uint32_t>(decl.result.meta);
    info.argument_count = static_cast<std::uint32_t>(parameters.size());
    info.arguments_info = parameters.empty() ? nullptr : parameters.data();
    info.arguments_metadata = metadata.data();
    gd::api().classdb_register_extension_class_method(gd::library(), entry_.raw_name->get(), &info);

    entry_.methods.push_back(std::move(data));
    entry_.reference.docs.push_back(
        {"method", decl.name, "", std::move(decl.parameters), std::move(decl.result), decl.has_return, "", ""});
    entry_.last = entry_.reference.docs.size() - 1;
}

void ClassBuilder::add_property(const PropertyDecl& property, std::string_view getter, std::string_view setter) {
    if (!entry_.members.insert("property " + property.name).second)
        throw std::logic_error(entry_.name + " declares property " + property.name + " twice");
    RawProperty raw(property);
    RawName get(getter), set(setter);
    gd::api().classdb_register_extension_class_property(gd::library(), entry_.raw_name->get(), &raw.info, set.get(),
                                                        get.get());
    // Accessors are documented through their property alone.
    std::erase_if(entry_.reference.docs, [&](const Entry::Doc& doc) {
        return doc.kind == "method" && (doc.name == getter || doc.name == setter);
    });
    entry_.reference.docs.push_back(
        {"member", property.name, "", {}, property, true, std::string(getter), std::string(setter)});
    entry_.last = entry_.reference.docs.size() - 1;
}

void ClassBuilder::add_signal(std::string_view name, std::vector<PropertyDecl> arguments) {
    if (!entry_.members.insert("signal " + std::string(name)).second)
        throw std::logic_error(entry_.name + " declares signal " + std::string(name) + " twice");
    RawName raw_name(name);
    std::vector<std::unique_ptr<RawProperty>> raw;
    std::vector<gd::PropertyInfo> infos;
    for (const auto& argument : arguments) {
        raw.push_back(std::make_unique<RawProperty>(argument));
        infos.push_back(raw.back()->info);
    }
    gd::api().classdb_register_extension_class_signal(gd::library(), entry_.raw_name->get(), raw_name.get(),
                                                      infos.empty() ? nullptr : infos.data(),
                                                      static_cast<std::int64_t>(infos.size()));
    entry_.reference.docs.push_back({"signal", std::string(name), "", std::move(arguments), {}, false, "", ""});
    entry_.last = entry_.reference.docs.size() - 1;
}

void ClassBuilder::add_callback(std::string_view name, gd::VirtualFn function, std::string& label) {
    if (std::find(std::begin(kCallbacks), std::end(kCallbacks), name) == std::end(kCallbacks))
        throw std::logic_error(entry_.name + " answers " + std::string(name) + ", which is no engine callback");
    for (const auto& existing : entry_.callbacks)
        if (existing.first == name) throw std::logic_error(entry_.name + " answers " + std::string(name) + " twice");
    label = entry_.name + "." + std::string(name);
    entry_.callbacks.emplace_back(std::string(name), function);
}

void ClassBuilder::describe(std::string_view text) {
    entry_.reference.description = text;
    entry_.last = Entry::kNone;
}

void ClassBuilder::doc(std::string_view text) {
    if (entry_.last == Entry::kNone) throw std::logic_error(entry_.name + ": doc() before any member");
    entry_.reference.docs[entry_.last].text = text;
}

// ---- Registration ----

bool register_classes() {
    std::vector<ClassRecord> classes;
    std::vector<BlockRecord> blocks;
    {
        std::lock_guard guard(records().lock);
        classes = records().classes;
        blocks = records().blocks;
    }
    std::map<std::string_view, int> names;
    bool clash = false;
    for (const auto& record : classes) {
        if (++names[record.name] == 2) {
            report_failure("class registry", "two classes are named " + std::string(record.name) +
                                                 "; no class of the library is registered");
            clash = true;
        }
    }
    if (clash) return false;
    for (const auto& block : blocks) {
        bool owned = std::any_of(classes.begin(), classes.end(), [&](const auto& c) { return c.tag == block.tag; });
        if (!owned) report_failure("class registry", "a block of methods belongs to a class without OV_CLASS");
    }

    for (const auto& record : classes) {
        auto entry = std::make_unique<ClassBuilder::Entry>();
        entry->record = record;
        entry->name = record.name;
        entry->base = record.base;
        entry->raw_name = std::make_unique<RawName>(record.name);
        entry->raw_base = std::make_unique<RawName>(record.base);
        entry->reference.name = record.name;
        entry->reference.base = record.base;

        gd::ClassCreationInfo5 info{};
        info.is_exposed = 1;
        info.is_runtime = 1;  // none of the library's code runs inside the editor
        info.create_instance_func = &create;
        info.free_instance_func = &free_instance;
        info.recreate_instance_func = &recreate;
        info.get_virtual_func = &find_callback;
        info.class_userdata = entry.get();
        gd::api().classdb_register_extension_class5(gd::library(), entry->raw_name->get(), entry->raw_base->get(),
                                                    &info);
        ClassBuilder builder(*entry);
        auto bind = [&](void (*function)(ClassBuilder&)) {
            try {
                function(builder);
            } catch (const std::exception& failure) {
                report_failure(entry->name + "::bind", failure.what());
            }
        };
        bind(record.bind);
        for (const auto& block : blocks)
            if (block.tag == record.tag) bind(block.bind);
        g_registered.push_back(std::move(entry));
    }
    return true;
}

void unregister_classes() {
    while (!g_registered.empty()) {
        gd::api().classdb_unregister_extension_class(gd::library(), g_registered.back()->raw_name->get());
        g_registered.pop_back();
    }
}

void load_documentation() {
    for (const auto& entry : g_registered) {
        std::string xml = class_reference(entry->reference);
        gd::api().editor_help_load_xml_from_utf8_chars_and_len(xml.data(), static_cast<std::int64_t>(xml.size()));
    }
}

}  // namespace ov::engine::detail
