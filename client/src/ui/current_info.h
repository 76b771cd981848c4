#pragma once
// The flight display's panel of the player's own standing: name, funds, team, bounty and score.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvCurrentInfo : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvCurrentInfo>& c);

    std::string player_name = "Commander";
    std::int64_t funds = 0;
    std::int64_t team = 0;
    std::int64_t bounty = 0;
    std::int64_t score = 0;

    void set_player_name(const std::string& value);
    void set_funds(std::int64_t value);
    void set_team(std::int64_t value);
    void set_bounty(std::int64_t value);
    void set_score(std::int64_t value);
    void update_display() const;
    void ready();

    std::string info_text() const;
};

}  // namespace ov
