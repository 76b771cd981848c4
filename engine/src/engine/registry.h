#pragma once
// The process-wide class registry: what static initialisers recorded, handed to the engine at the Scene level.
// Internal to the binding; start-up drives it.
#include <string>
#include <vector>

#include "engine/class.h"

namespace ov::engine::detail {

// What the engine's help shows of a class: its description and one entry per method, property and signal.
struct MemberDoc {
    std::string kind, name, text;  // kind: method, member or signal
    std::vector<PropertyDecl> parameters;
    PropertyDecl result;
    bool has_result = false;
    std::string getter, setter;
};
struct ClassDocs {
    std::string name, base, description;  // the description's text up to its first [br] is the brief
    std::vector<MemberDoc> docs;
};
// The class reference in the engine's XML form.
std::string class_reference(const ClassDocs& docs);

// Registers every recorded class with its methods, properties, signals and callbacks. Refuses, registering
// nothing, when two classes share one engine name.
bool register_classes();
// Unregisters them, the last registered first, and releases their engine names.
void unregister_classes();
// Hands every class's reference to the engine's help (editor only).
void load_documentation();

}  // namespace ov::engine::detail
