#pragma once
// What the docked screens read out of the client world's tab-separated definition dumps, and the few texts they
// derive from it. Plain functions: the screens only put the results into controls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// A decimal integer as the dumps write it: an optional sign, then digits only, nothing around them. On failure
// `error` names why, in the words the warnings print; `value` is then 0.
struct DecimalParse {
    std::int64_t value = 0;
    std::string_view error;  // empty on success
    bool ok() const { return error.empty(); }
};
// A signed 64-bit value: "+" or "-" allowed.
DecimalParse parse_decimal_i64(std::string_view text);
// An unsigned 8-bit value: only "+" allowed; "-" is an invalid digit.
DecimalParse parse_decimal_u8(std::string_view text);

// A dump record's fields, split at every tab ("" is one empty field).
std::vector<std::string_view> tab_fields(std::string_view record);

// One offer of the equipment screen's catalogue.
struct ModuleOffer {
    std::string id;
    std::string name;
    std::int64_t cost = 0;
    std::uint8_t tier = 0;
};

// The offers of one module kind from its "id\tname\ttier\tcost" records, cheapest tier first, then cheapest cost,
// equal ones in dump order. Records of another shape are dropped; an unreadable tier or cost is 0 and adds a
// warning line.
struct ModuleOffers {
    std::vector<ModuleOffer> offers;
    std::vector<std::string> warnings;
};
ModuleOffers module_offers(const std::vector<std::string>& records);

// One trade good of the cargo screen.
struct TradeGood {
    std::string id;
    std::string name;
};
// The goods from their "id\tname\tbase_cost" records, in dump order. Records of another shape are dropped; a base
// cost that does not read adds a warning line and the good is kept.
struct TradeGoods {
    std::vector<TradeGood> goods;
    std::vector<std::string> warnings;
};
TradeGoods trade_goods(const std::vector<std::string>& records);

// The missile bank's definition id out of its "def_id\tqty" text: all of it when there is no tab.
std::string_view missile_bank_def(std::string_view bank);

// The team's display name for the team screen: "None" for 0, numbers past 255 and teams the table lacks.
std::string team_display_name(std::int64_t team);

}  // namespace ov
