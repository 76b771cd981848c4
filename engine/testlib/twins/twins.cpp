// Two classes under one engine name: the library must refuse to register either.
#include <cstdint>

#include "engine/engine.h"
#include "engine/startup.h"

namespace ov::testlib {

class FirstTwin : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<FirstTwin>&) {}
};
class SecondTwin : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<SecondTwin>&) {}
};
// Unclashing, and refused all the same.
class Loner : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<Loner>&) {}
};
OV_CLASS_NAMED(FirstTwin, "Twin");
OV_CLASS_NAMED(SecondTwin, "Twin");
OV_CLASS(Loner);

}  // namespace ov::testlib

extern "C" OV_ENGINE_EXPORT std::uint8_t ov_test_init(ov::abi::GetProcAddress lookup, void* library,
                                                      ov::abi::Initialization* initialization) {
    return ov::engine::enter(lookup, library, initialization);
}
