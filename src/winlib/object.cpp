/*
 * Defines CObject's runtime record, whose null base ends IsDerivedFrom's walk.
 */
#include "winlib/object.h"

namespace restavo {

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};

}  // namespace restavo
