#pragma once
// What the docked screens read out of the client world's tab-separated definition dumps, and the few texts they
// derive from it. Plain functions: the screens only put the results into controls.
#include <cstddef>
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

// A list of rows of one height of which only the rows a view can show are built, the rest stood in for by a spacer
// before them and one after, so that the list keeps its whole height and its scroll bar the true range. Heights are
// pixels; `pitch` is a row's height and the box's separation after it.
struct RowWindow {
    std::size_t first = 0;  // the list's row shown by the first row built
    std::size_t count = 0;  // rows built
    float above = 0.0F;     // the spacer before them, 0 when none is needed
    float below = 0.0F;     // the spacer after them, 0 when none is needed
    bool operator==(const RowWindow&) const = default;
};
// The rows a view `view` pixels high shows at any scroll position: those that fit and one cut at either end.
std::size_t rows_for_view(float view, float pitch);
// The window of `rows` rows, `built` of them built, for a view scrolled to `scroll`, the first row starting `top`
// pixels into the box. The window never runs past the list's end, so that a view scrolled there shows its last row.
RowWindow row_window(std::size_t rows, std::size_t built, double scroll, float top, float pitch, float separation);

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
