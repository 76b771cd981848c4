#pragma once
#include "common/fields.h"

namespace ov {

// What a special module does; its index is the one-byte kind on the wire, its name the kind's text form.
OV_ENUM(SpecialKind, Flare, Pulsar, RechargeShield, RechargeStructure, Mines, Cloak, Detector, Stealth, RapidMissile,
        HardShield, JumpDrive, Drone, DroneComputer)

}  // namespace ov
