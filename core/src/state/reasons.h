#pragma once
// Why a held special went down and why a jump was refused: the tick reports them and the zone link carries them,
// as their index in declared order.
#include <cstdint>

#include "common/fields.h"

namespace ov {

OV_ENUM(DeactivateReason, Disrupted, NoEnergy, Expired, FiredWeapon, Toggled, ActivationNoEnergy)
OV_ENUM(JumpRejectReason, NoTarget, OnCooldown, InsufficientEnergy, OriginNearStation, DestinationNearStation,
        DestinationNearBorder)

}  // namespace ov
