// The query tests' hand on the mirrored zone: stations and players put into the world as a snapshot would leave
// them, and the flight display's summaries read back as engine values. Built only into the tests' copy of the
// library.
//
// Put it under the root beside the world, as "QueryProbe".
//   add_station(seq, owner_kind, owner_id, def_id, team, x, y)   a station record at the end of the list
//   add_player(id, name, bounty)                                   a player registry record
//   target_info(code) -> Array     [name, art_path, team, bounty, x, y, shield, structure, heading, hostile]; [] none
//   radar() -> Array               [[x, y, class], ...], then the centre as [cx, cy]; [] without a local ship
//   roster() -> Array              [[id, name, zone], ...] in id order
//   chat() -> Array                [[channel, sender, partner, text], ...]; news() -> Array [[text, base_icon], ...]
#include <stdexcept>

#include "engine/engine.h"
#include "world/world.h"

namespace ov::testlib {

class QueryProbe : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<QueryProbe>& c) {
        c.method<&QueryProbe::add_station>("add_station", "seq", "owner_kind", "owner_id", "def_id", "team", "x", "y");
        c.method<&QueryProbe::add_player>("add_player", "id", "name", "bounty");
        c.method<&QueryProbe::target_info>("target_info", "code");
        c.method<&QueryProbe::radar>("radar");
        c.method<&QueryProbe::roster>("roster");
        c.method<&QueryProbe::chat>("chat");
        c.method<&QueryProbe::news>("news");
    }

    void add_station(std::int64_t seq, std::int64_t owner_kind, std::int64_t owner_id, const std::string& def_id,
                     std::int64_t team, float x, float y) {
        Station s;
        const auto id = static_cast<std::uint64_t>(owner_id);
        switch (owner_kind) {
            case 1:
                s.id.owner = id_owner::Player{id};
                break;
            case 2:
                s.id.owner = id_owner::Squad{id};
                break;
            case 3:
                s.id.owner = id_owner::Zone{id};
                break;
            default:
                s.id.owner = id_owner::None{};
        }
        s.id.seq = static_cast<std::uint32_t>(seq);
        s.def_id = def_id;
        s.team = static_cast<std::uint8_t>(team);
        s.x = x;
        s.y = y;
        s.shield_hp = 100.0F;
        s.structure_hp = 200.0F;
        world().world.stations.push_back(std::move(s));
    }

    void add_player(std::int64_t id, const std::string& name, std::int64_t bounty) {
        Player& p = world().world.players[static_cast<std::uint64_t>(id)];
        p.id = static_cast<std::uint64_t>(id);
        p.name = name;
        p.bounty = static_cast<std::int32_t>(bounty);
    }

    engine::Array target_info(std::int64_t code) {
        engine::Array out;
        auto t = world().target_info(code);
        if (!t) return out;
        for (const engine::Variant& v :
             {engine::Variant(t->name), engine::Variant(t->art_path), engine::Variant(std::int64_t{t->team}),
              engine::Variant(t->bounty), engine::Variant(t->x), engine::Variant(t->y), engine::Variant(t->shield_hp),
              engine::Variant(t->structure_hp), engine::Variant(t->heading), engine::Variant(t->hostile)})
            out.push_back(v);
        return out;
    }

    engine::Array radar() {
        engine::Array out;
        auto r = world().radar_contacts();
        if (!r) return out;
        for (const RadarContact& c : r->contacts) {
            engine::Array row;
            row.push_back(c.x);
            row.push_back(c.y);
            row.push_back(std::int64_t{c.contact_class});
            out.push_back(row);
        }
        engine::Array centre;
        centre.push_back(r->center_x);
        centre.push_back(r->center_y);
        out.push_back(centre);
        return out;
    }

    engine::Array roster() {
        engine::Array out;
        for (const auto& [id, e] : world().galaxy_presence) {
            engine::Array row;
            row.push_back(static_cast<std::int64_t>(id));
            row.push_back(e.name);
            row.push_back(static_cast<std::int64_t>(e.zone));
            out.push_back(row);
        }
        return out;
    }

    engine::Array chat() {
        engine::Array out;
        for (const auto& c : world().queues.chat_queue) {
            engine::Array row;
            row.push_back(c.channel);
            row.push_back(static_cast<std::int64_t>(c.sender_id));
            row.push_back(c.private_partner);
            row.push_back(c.text);
            out.push_back(row);
        }
        return out;
    }

    engine::Array news() {
        engine::Array out;
        for (const auto& n : world().queues.news_queue) {
            engine::Array row;
            row.push_back(n.text);
            row.push_back(n.base_icon);
            out.push_back(row);
        }
        return out;
    }

private:
    OvWorld& world() {
        auto* w = engine::cast<OvWorld>(get_tree().get_root().get_node_or_null("World"));
        if (w == nullptr) throw std::logic_error("no OvWorld \"World\" under the root");
        return *w;
    }
};

OV_CLASS(QueryProbe);

}  // namespace ov::testlib
