#pragma once
// An interface phase (and a docked sub-screen): the controller owns one, lets it build and remove its nodes, steps
// it every frame and replaces it when it asks. A phase is never destroyed inside its own update, and its destructor
// touches no node: the nodes it made are freed by its exit.
#include <cstdint>
#include <memory>

#include "engine/engine.h"

namespace ov {

class OvWorld;

// What a phase's update asks of the controller. Every value above Docked means Stay.
enum class PhaseRequest : std::uint8_t { MainMenu = 0, Undocked = 1, Docked = 2, Stay = 255 };

class UiScene {
public:
    virtual ~UiScene() = default;
    virtual void enter(engine::Node owner, OvWorld& world) = 0;
    virtual void exit(engine::Node owner) = 0;
    virtual PhaseRequest update(OvWorld& world, float dt) = 0;
    virtual bool is_in_game() const = 0;
    // A docked sub-screen that its player closed shows nothing until it is made afresh.
    virtual bool is_closed() const { return false; }
};

// The phases the controller switches between.
enum class PhaseKind { MainMenu, Connecting, Undocked, Docked };

// A new phase of that kind, in its initial state.
std::unique_ptr<UiScene> make_phase(PhaseKind kind);

// The game's interface scene, which the flight and docked phases each show their own part of, instanced and added
// under `owner`; empty when the project lacks it. A scene there that does not instance as a CanvasLayer is a broken
// invariant (the current engine call fails).
engine::CanvasLayer add_game_ui(const engine::Node& owner);

}  // namespace ov
