#pragma once
// Everything a class of the library needs from the binding.
#include "engine/callable.h"
#include "engine/class.h"
#include "engine/convert.h"
#include "engine/log.h"
#include "engine/nodes.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/shutdown.h"
#include "engine/singletons.h"
#include "engine/variant.h"
