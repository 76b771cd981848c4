// A second block of methods of one class, in a file of its own.
#include "subject.h"

namespace ov::testlib {

OV_METHODS(Subject, extra) { c.method<&Subject::extra>("extra", "x"); }

}  // namespace ov::testlib
