// The window's libraries stay behind app/window/: nothing in game/ or kits/
// sees SDL, OpenGL or Dear ImGui, and the window sees neither game nor kits.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Enforces the layering by reading source text: a folder is walked, each header or source file in
// it is read line by line, and include lines that match a forbidden pattern are collected with
// their place. A test passes when its list is empty. Since that would also happen with a pattern
// that matches nothing, the last test feeds the library pattern known lines of both kinds.
fs::path SourceRoot() {
    // The root is the parent of the content folder; a trailing slash in the macro would make
    // parent_path() return the content folder itself.
    return fs::path(LONGSHOT_TEST_CONTENT_DIR).parent_path();
}

// "file:line: the include" for every include under `folder` matching `pattern`.
std::vector<std::string> IncludesMatching(const fs::path& folder, const std::regex& pattern) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp")) continue;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (std::regex_search(line, pattern))
                found.push_back(entry.path().string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    return found;
}

// Anchored at the line start, so a mention in a comment does not count. Case matters: "GL/"
// catches GL/gl.h but leaves glm/glm.hpp alone.
const std::regex kWindowLibraries(
    R"(^\s*#\s*include\s*[<"](SDL2?/|SDL[_.]|GL/|GLES|EGL/|KHR/|epoxy/|glad/|imgui|backends/imgui))");

TEST(LayerBoundary, GameAndKitsIncludeNoWindowLibrary) {
    for (const char* folder : {"game", "kits", "engine"}) {
        const fs::path dir = SourceRoot() / folder;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        const auto found = IncludesMatching(dir, kWindowLibraries);
        // GoogleTest evaluates the streamed message only on failure, so front() is never called on
        // an empty list.
        EXPECT_TRUE(found.empty()) << found.front();
    }
}

TEST(LayerBoundary, TheWindowReadsOnlyTheEngine) {
    const std::regex upward(R"(^\s*#\s*include\s*"(game|kits)/)");
    const auto found = IncludesMatching(SourceRoot() / "app" / "window", upward);
    EXPECT_TRUE(found.empty()) << found.front();
}

TEST(LayerBoundary, ThePatternCatchesEveryFormOfTheIncludes) {
    // The check above is only as good as its pattern.
    for (const char* line :
         {"#include <SDL.h>", "#include <SDL2/SDL.h>", "#include <GL/gl.h>", "#include <imgui.h>",
          "  #  include \"imgui_internal.h\"", "#include <backends/imgui_impl_opengl3.h>",
          "#include <EGL/egl.h>", "#include <SDL_opengl.h>"})
        EXPECT_TRUE(std::regex_search(line, kWindowLibraries)) << line;
    for (const char* line :
         {"#include \"engine/ui/Image.h\"", "// SDL.h is not here", "#include <glm/glm.hpp>"})
        EXPECT_FALSE(std::regex_search(line, kWindowLibraries)) << line;
}

}  // namespace
