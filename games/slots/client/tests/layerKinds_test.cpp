// The layer built-ins on composite layers and streams; without the video
// plug-in a video's handle is 0 and does nothing.
#include "layerKindsKit.h"

namespace layerkinds_unit {

using namespace layerkindskit;

} // namespace layerkinds_unit
