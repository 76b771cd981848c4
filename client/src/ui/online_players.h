#pragma once
// The flight display's list of human players online anywhere in the galaxy, with team and zone. The flight
// display fills `players` from the galaxy presence roster twice a second and calls refresh().
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace ov {

struct OnlinePlayerRow {
    std::string name;  // raw, as the roster has it
    std::int64_t team = 0;
    std::int64_t zone = 0;
};

// The list's text for rows already in display order. With markup on, names are escaped so that they show as typed.
std::string online_players_text(const std::vector<OnlinePlayerRow>& rows, bool markup);

class OvOnlinePlayers : public engine::Extension<engine::RichTextLabel> {
public:
    static void bind(engine::Class<OvOnlinePlayers>& c);

    std::vector<OnlinePlayerRow> players;

    // Sorts the rows by name (bytewise, stable) and rewrites the text.
    void refresh();
    void ready();
};

}  // namespace ov
