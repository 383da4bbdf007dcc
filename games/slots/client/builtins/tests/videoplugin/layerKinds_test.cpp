// The layer built-ins on composite layers, streams and videos, beside the
// stand-in video plug-in.
#include "layerKindsKit.h"

namespace layerkinds_unit {

using namespace layerkindskit;

} // namespace layerkinds_unit
