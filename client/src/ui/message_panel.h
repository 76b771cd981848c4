#pragma once
// A panel whose background tells the kind of message it frames: message, notice, warning or error.
#include <cstdint>

#include "engine/engine.h"

namespace ov {

class OvMessagePanel : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvMessagePanel>& c);

    std::int32_t message_type = 0;

    void set_message_type(std::int32_t value);
    void apply_style() const;
    void ready();
};

}  // namespace ov
