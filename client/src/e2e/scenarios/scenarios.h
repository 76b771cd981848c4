/*
 * Declares the factories through which the end-to-end scenarios are created. Each call hands its
 * caller sole ownership of a scenario behind the Scenario interface, so the concrete classes can
 * stay in anonymous namespaces and reuse names such as Phase and kLimit without clashing.
 */
#pragma once
// One factory per scenario of the catalogue, each defined in the scenario's own file.
#include <memory>

#include "e2e/scenario.h"

namespace ov::e2e {

std::unique_ptr<Scenario> make_scenario_smoke();
// Scenario 0001 has two factories, an actor and an observer, so its number alone does not identify
// one.
std::unique_ptr<Scenario> make_scenario_0001_actor();
std::unique_ptr<Scenario> make_scenario_0001_observer();
std::unique_ptr<Scenario> make_scenario_0002();
std::unique_ptr<Scenario> make_scenario_0003();
std::unique_ptr<Scenario> make_scenario_0004();
std::unique_ptr<Scenario> make_scenario_0005();
std::unique_ptr<Scenario> make_scenario_0006();
// The numbers have gaps: 0007 and 0023 have no factory here.
std::unique_ptr<Scenario> make_scenario_0008();
std::unique_ptr<Scenario> make_scenario_0009();
std::unique_ptr<Scenario> make_scenario_0010();
std::unique_ptr<Scenario> make_scenario_0011();
std::unique_ptr<Scenario> make_scenario_0012();
std::unique_ptr<Scenario> make_scenario_0013();
std::unique_ptr<Scenario> make_scenario_0014();
std::unique_ptr<Scenario> make_scenario_0015();
std::unique_ptr<Scenario> make_scenario_0016();
std::unique_ptr<Scenario> make_scenario_0017();
std::unique_ptr<Scenario> make_scenario_0018();
std::unique_ptr<Scenario> make_scenario_0019();
std::unique_ptr<Scenario> make_scenario_0020();
std::unique_ptr<Scenario> make_scenario_0021();
std::unique_ptr<Scenario> make_scenario_0022();
std::unique_ptr<Scenario> make_scenario_0024();
std::unique_ptr<Scenario> make_scenario_hostile();

}  // namespace ov::e2e
