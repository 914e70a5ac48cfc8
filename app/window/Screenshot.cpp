/*
 * Copies the drawn frame out of OpenGL and moves such pictures to and from PNG files. ReadFrame
 * gives top-down RGBA, the layout WritePng passes to stb and ReadPng gives back. The file
 * functions report failure by returning false with a reason in `why`, and leave `why` alone on
 * success.
 */
#include "app/window/Screenshot.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace longshot::window {

// Needs a current GL context. An empty size comes back without pixels, which WritePng then
// refuses.
Pixels ReadFrame(glm::ivec2 size) {
    Pixels p;
    p.width = size.x;
    p.height = size.y;
    if (size.x <= 0 || size.y <= 0) return p;
    p.rgba.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    // GL's rows start at the bottom.
    const size_t row = static_cast<size_t>(size.x) * 4u;
    // Rows are swapped in pairs from the outside in; with an odd height the middle row is already
    // in place.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < size.y / 2; ++y) {
        uint8_t* a = &p.rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &p.rgba[static_cast<size_t>(size.y - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // Blending can leave any alpha in the frame, which would make the saved picture see-through.
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

bool CanWrite(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    if (path.empty()) {
        why = "no file name given";
        return false;
    }
    if (fs::is_directory(file, ec)) {
        why = "it is a folder";
        return false;
    }
    fs::path folder = file.parent_path();
    // A bare name such as "shot.png" has no parent path and means the current folder.
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) {
        why = "the folder " + folder.string() + " does not exist";
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        why = "the folder " + folder.string() + " cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    // Only a file that already exists needs its own permission; a new one depends on the folder.
    if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0) {
        why = std::string("the file cannot be written (") + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const Pixels& pixels, std::string& why) {
    if (!CanWrite(path, why)) return false;
    if (pixels.width <= 0 || pixels.height <= 0) {
        why = "the frame is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(),
                        pixels.width * 4)) {
        why = "writing the file failed";
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, Pixels& pixels, std::string& why) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb expand to RGBA whatever the file holds, so the copy below can count on
    // four bytes per pixel. On failure `pixels` keeps its old contents.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        why = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return false;
    }
    pixels.width = w;
    pixels.height = h;
    pixels.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    stbi_image_free(data);
    return true;
}

}  // namespace longshot::window
