// The catalogue: every scenario id and the factory that builds it. Ids match whole and case-sensitively; "0007"
// and "0023" were never made.
#include <array>
#include <memory>
#include <string_view>

#include "e2e/scenario.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// One row of the table. The factory is a plain function pointer, which lets the whole table be a
// compile-time constant.
struct Entry {
    std::string_view id;
    // The unique_ptr passes ownership to the caller; the table itself holds no scenario object.
    std::unique_ptr<Scenario> (*make)();
};

// The array's length is deduced from the rows, so adding a scenario means adding a row and no
// count to keep in step.
constexpr std::array kCatalogue{
    Entry{"smoke", &make_scenario_smoke},
    Entry{"0001-actor", &make_scenario_0001_actor},
    Entry{"0001-observer", &make_scenario_0001_observer},
    Entry{"0002", &make_scenario_0002},
    Entry{"0003", &make_scenario_0003},
    Entry{"0004", &make_scenario_0004},
    Entry{"0005", &make_scenario_0005},
    Entry{"0006", &make_scenario_0006},
    Entry{"0008", &make_scenario_0008},
    Entry{"0009", &make_scenario_0009},
    Entry{"0010", &make_scenario_0010},
    Entry{"0011", &make_scenario_0011},
    Entry{"0012", &make_scenario_0012},
    Entry{"0013", &make_scenario_0013},
    Entry{"0014", &make_scenario_0014},
    Entry{"0015", &make_scenario_0015},
    Entry{"0016", &make_scenario_0016},
    Entry{"0017", &make_scenario_0017},
    Entry{"0018", &make_scenario_0018},
    Entry{"0019", &make_scenario_0019},
    Entry{"0020", &make_scenario_0020},
    Entry{"0021", &make_scenario_0021},
    Entry{"0022", &make_scenario_0022},
    Entry{"0024", &make_scenario_0024},
    Entry{"hostile", &make_scenario_hostile},
};

}  // namespace

// Linear search in which the first match wins, so a second row with the same id would never be
// reached. The null for an unknown id is what the runner's ready turns into "unknown scenario_id".
std::unique_ptr<Scenario> make_scenario(std::string_view id) {
    for (const Entry& entry : kCatalogue)
        if (entry.id == id) return entry.make();
    return nullptr;
}

}  // namespace ov::e2e
