#include "engine/platform/FileSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::platform {

void FilesCommitted() {
#ifdef __EMSCRIPTEN__
    // The page's script (app/web) copies the saved files to IndexedDB.
    EM_ASM({
        if (Module.longshotFilesCommitted) Module.longshotFilesCommitted();
    });
#endif
}

}  // namespace engine::platform
