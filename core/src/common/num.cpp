#include "common/num.h"
