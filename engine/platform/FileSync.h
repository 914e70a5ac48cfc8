#pragma once

namespace engine::platform {

// Tells the platform that files the game keeps (the progress file, its
// journal, the analytics lines) were just committed. A desktop's files are
// on disk already; the browser copies its file system to persistent storage
// soon after, without waiting for it.
void FilesCommitted();

}  // namespace engine::platform
