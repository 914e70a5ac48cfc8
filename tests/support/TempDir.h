#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace test {

// A fresh folder under the system temp folder, removed with everything in it
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Path() / name, as a string.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The bytes of the file at `path` (empty when it cannot be read).
std::string FileBytes(const std::filesystem::path& path);

// Name (relative to `folder`) and bytes of every file under `folder`.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder);

}  // namespace test
