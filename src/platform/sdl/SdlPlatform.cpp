#include "platform/sdl/SdlPlatform.h"

namespace korvell {

int SdlPlatform::run(const std::function<void(Platform&)>&) { return 0; }

}  // namespace korvell
