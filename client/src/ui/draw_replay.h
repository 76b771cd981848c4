#pragma once
// The maps paint a planned picture: one engine drawing call per command, in order, without antialiasing.
#include "engine/engine.h"
#include "ui/draw_list.h"

namespace ov::ui {

// The theme's fallback font; the engine always has one, but a missing one only leaves the texts out.
engine::Ref<engine::Font> fallback_font();

// Replays `list` on `item` inside its draw callback. Texts need `font`; the territory command needs `territory`,
// and either is skipped without it.
void replay(const engine::CanvasItem& item, const DrawList& list, const engine::Ref<engine::Font>& font,
            const engine::Ref<engine::Texture2D>& territory = {});

}  // namespace ov::ui
