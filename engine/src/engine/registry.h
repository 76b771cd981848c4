#pragma once
// The process-wide class registry: what static initialisers recorded, handed to the engine at the Scene level.
// Internal to the binding; start-up drives it.
namespace ov::engine::detail {

// Registers every recorded class with its methods, properties, signals and callbacks. Refuses, registering
// nothing, when two classes share one engine name.
bool register_classes();
// Unregisters them, the last registered first, and releases their engine names.
void unregister_classes();
// Hands each documented class's reference to the engine's help (editor only).
void load_documentation();

}  // namespace ov::engine::detail
