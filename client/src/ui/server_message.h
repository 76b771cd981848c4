#pragma once
// The full-screen page that shows one message from the server, framed by a message panel, with a footer.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvServerMessage : public engine::Extension<engine::Control> {
public:
    static void bind(engine::Class<OvServerMessage>& c);

    void set_message(const std::string& title, const std::string& message, std::int32_t severity) const;
    void set_menu_data(const std::string& version, const std::string& copyright) const;
    void ready() {}
};

}  // namespace ov
