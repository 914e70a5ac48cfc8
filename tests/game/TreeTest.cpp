// The game's tree: the game and the kits keep no state outside a world (no
// static data member or function-local static that can change, no variable
// at namespace scope), so two worlds in one process share nothing; and the
// folders of game/ include one another without a circle.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Takes the folder above the content directory as the root that holds game/ and kits/. The macro
// must not end in a slash, since parent_path() would then remove just the slash.
fs::path SourceRoot() {
    return fs::path(LONGSHOT_TEST_CONTENT_DIR).parent_path();
}

// The line without its `//` comment and the text of its string literals.
std::string Code(const std::string& line) {
    // Each call starts outside a string, so every line is judged by itself. For example,
    // `log.Info("static int x = 0;");` comes out as `log.Info("");`, which hides the word static
    // from the rules below.
    std::string code;
    bool inString = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            // A backslash also skips the character after it, so an escaped quote does not end the
            // literal.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '\'') {  // a character literal, '"' say
            // The search starts behind the quoted character: at i + 2 for a plain one, at i + 3
            // for an escaped one, so the middle quote of `'\''` is not taken for the end. If the
            // quote is the last character, line[i + 1] reads the terminating null, which
            // std::string allows.
            const size_t close = line.find('\'', i + (line[i + 1] == '\\' ? 3 : 2));
            if (close == std::string::npos) break;
            i = close;
            code += "' '";
            continue;
        }
        if (c == '"') {
            inString = true;
            code += "\"\"";
            continue;
        }
        // Reached only outside literals, so two slashes inside a string do not cut the line short.
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        code += c;
    }
    return code;
}

// What a declaration after `static`, or at namespace scope, declares: data
// when a `;`, `=` or `{` comes before any `(`.
bool DeclaresData(const std::string& rest) {
    // `AdsManager* instance;` has no parenthesis and is data; in `AdsManager*
    // instance(engine::World& world);` the `(` comes first, so it is a function. Text with none of
    // `;`, `=` and `{` does not count as data.
    const size_t paren = rest.find('(');
    const size_t end = rest.find_first_of(";={");
    return end != std::string::npos && (paren == std::string::npos || end < paren);
}

// Constant data: constexpr, or const at the top (`const T x`, `T* const x`).
bool Constant(const std::string& declaration) {
    // constinit alone settles only how a variable is initialised and leaves it changeable, so it
    // is accepted only together with const. The patterns are static so that they are compiled once
    // and not for every line.
    static const std::regex constexprWord(R"(\b(constexpr|constinit\s+const)\b)");
    if (std::regex_search(declaration, constexprWord)) return true;
    // Cut off before the initialiser, so that a const inside the value cannot make the variable
    // itself look constant.
    const std::string head = declaration.substr(0, declaration.find_first_of(";={"));
    // Finds a star directly before the name. `const char* lastName` matches, because the pointer
    // can still be moved to another text; `const char* const kNames[]` does not, because const
    // stands between star and name.
    static const std::regex pointerToMutable(R"(\*\s*\w+\s*(\[[^\]]*\])?\s*$)");
    static const std::regex constWord(R"(\bconst\b)");
    return std::regex_search(head, constWord) && !std::regex_search(head, pointerToMutable);
}

// Why `line` holds mutable state that outlives a world, or empty.
std::string MutableState(const std::string& raw) {
    const std::string line = Code(raw);
    // White space must follow the word, which leaves out static_assert, static_cast and names such
    // as staticCamera. The third group is the declaration after it.
    static const std::regex staticWord(R"((^|[^\w])(static|thread_local)\s+(.*)$)");
    std::smatch m;
    if (std::regex_search(line, m, staticWord)) {
        const std::string rest = m[3].str();
        if (DeclaresData(rest) && !Constant(rest)) return "a static that can change";
        // A static function or constant ends here and is not tried against the namespace-scope
        // rule below.
        return "";
    }
    // Namespace scope: clang-format leaves it unindented. A definition of a
    // type's static member (`int T::x = 1;`) is caught here too.
    static const std::regex skip(
        R"(^(\s|#|\}|\{|namespace\b|using\b|template\b|typename\b|struct\b|class\b|union\b|enum\b|extern\b|friend\b|public:|private:|protected:|\)|$))");
    // Indented lines stop here too, which leaves members and locals to the static rule above.
    if (std::regex_search(line, skip)) return "";
    // Wants a type, a name and then `=`, `;` or `{`. `int shotsFired = 0;` fits; `void
    // GamePlay::Update() {` does not, since parentheses stand between the name and the brace.
    static const std::regex variable(
        R"(^[A-Za-z_][\w:<>,\s\*&]*[\s\*&]\*?[\w:]+\s*(\[[^\]]*\])?\s*(=|;|\{))");
    if (std::regex_search(line, variable) && DeclaresData(line) && !Constant(line))
        return "a variable at namespace scope";
    return "";
}

// Returns one entry for each line found, as path, line number, reason and the line itself.
std::vector<std::string> MutableStateUnder(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        bool inComment = false;
        while (std::getline(in, line)) {
            // Counted before any line is skipped, so the reported number is the one in the source
            // file.
            ++number;
            if (inComment || line.find("/*") != std::string::npos) {
                // A line touched by a block comment is not examined. A comment that opens and
                // closes on one line leaves the flag false, so checking resumes on the next line.
                inComment = line.find("*/") == std::string::npos;
                continue;
            }
            const std::string why = MutableState(line);
            if (!why.empty())
                found.push_back(entry.path().string() + ":" + std::to_string(number) + ": " + why +
                                ": " + line);
        }
    }
    return found;
}

TEST(Tree, GameAndKitsKeepNoStaticMutableState) {
    for (const char* folder : {"game", "kits"}) {
        const fs::path dir = SourceRoot() / folder;
        // Checked first because the directory iterator throws when the folder does not exist.
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        const std::vector<std::string> found = MutableStateUnder(dir);
        // GoogleTest evaluates the streamed message only on failure, that is when `found` has an
        // entry, so front() is not called on an empty list.
        EXPECT_TRUE(found.empty()) << found.size() << " places, the first: " << found.front();
    }
}

TEST(Tree, TheStateCheckTellsStateFromConstantsAndFunctions) {
    // The check above is only as good as these rules.
    for (const char* line : {
             "    static AdsManager* instance;",
             "    static std::int32_t LevelNo;  // current mission",
             "    static bool ApplyDamage;",
             "    static std::atomic<unsigned> counter{0};",
             "    static int calls = 0;",
             "    static const char* lastName;",
             "    thread_local int depth = 0;",
             "AdsManager* AdsManager::instance = nullptr;",
             "std::int32_t GameConstantsLocal::LevelNo = 4;",
             "int shotsFired = 0;",
             "std::vector<int> seen;",
             "engine::Ref<AdsManager> gFacade{};",
         })
        EXPECT_FALSE(MutableState(line).empty()) << line;
    // These lines resemble state without being it: static inside a string or a comment, static as
    // part of a longer word, functions whose `(` comes before the `;`, and constants.
    for (const char* line : {
             "    static constexpr int kRewardedEvents = 7;",
             "    static const engine::FieldTable<AdsSettings>& Fields();",
             "    static AdsManager* instance(engine::World& world);",
             "    static GunRecommendation For(int levelNo);",
             "    static const char* const kNames[] = {\"a\"};",
             "    static const std::regex pattern(R\"(x)\");",
             "    SetShown(staticCamera, true);",
             "    return std::static_pointer_cast<detail::SimRewardedVideo>(rewarded_);",
             "    static_assert(sizeof(int) == 4);",
             "const Snapshot kAtStart = Snapshot::Take();",
             "constexpr float kRange = 20.0f;",
             "void GamePlay::Update() {",
             "bool Garage::CanBuy(int gun) const {",
             "GameConstantsLocal& GameConstantsLocal::Of(engine::World& world) {",
             "using G = GameConstantsLocal;",
             "namespace {",
             "struct AdsManagerInstance {",
             "template <class T>",
             "// static int notCode = 0;",
             "    log.Info(\"static int x = 0; in a message\");",
             "    if (c == '\"') return \"static int y = 0;\";",
         })
        EXPECT_TRUE(MutableState(line).empty()) << line;
}

// Folder -> the folders its files include ("mission" -> {"core", ...}).
using FolderGraph = std::map<std::string, std::set<std::string>>;

// Reads the edges from the text of the include lines. Files in nested folders count for the folder
// directly under game/.
FolderGraph GameFolderIncludes() {
    const fs::path game = SourceRoot() / "game";
    // A slash must follow the captured name, so a header lying directly in game/ adds no edge.
    const std::regex include(R"(^\s*#\s*include\s*"game/(\w+)/)");
    FolderGraph graph;
    for (const auto& folder : fs::directory_iterator(game)) {
        if (!folder.is_directory()) continue;
        const std::string name = folder.path().filename().string();
        // Creates the entry even for a folder that includes no other, so that it can still be
        // found in the graph.
        graph[name];
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            // Includes of the folder's own headers are dropped; each would otherwise count as a
            // circle of one.
            while (std::getline(in, line))
                if (std::regex_search(line, m, include) && m[1].str() != name)
                    graph[name].insert(m[1].str());
        }
    }
    return graph;
}

// One circle of folders ("mission -> player -> mission"), or empty.
std::string FindCircle(const FolderGraph& graph) {
    // Depth-first search. kNew has to stay the first value, because state[...] creates a missing
    // entry as zero.
    enum State { kNew, kOnPath, kDone };
    std::map<std::string, State> state;
    std::vector<std::string> path;
    std::string circle;
    // A lambda cannot name itself while its type is being deduced, so it receives itself as `self`
    // and passes it on.
    const auto visit = [&](const auto& self, const std::string& folder) -> bool {
        state[folder] = kOnPath;
        path.push_back(folder);
        const auto edges = graph.find(folder);
        // A folder that is included but has no entry in the graph is treated as having no edges.
        if (edges != graph.end()) {
            for (const std::string& next : edges->second) {
                // Only a folder still on the current path closes a circle. One that is kDone was
                // merely reached by a second way, as c is in the diamond a -> b -> c and a -> c.
                if (state[next] == kOnPath) {
                    // Starts at the folder met again and leaves out the way that led there: with
                    // the path a, b, c and an edge from c to b, the text is "b -> c -> b".
                    auto from = std::find(path.begin(), path.end(), next);
                    for (; from != path.end(); ++from) circle += *from + " -> ";
                    circle += next;
                    return true;
                }
                if (state[next] == kNew && self(self, next)) return true;
            }
        }
        path.pop_back();
        state[folder] = kDone;
        return false;
    };
    // Each folder is tried as a start, since a circle need not be reachable from the first. The
    // map is ordered, so the same graph gives the same text each time.
    for (const auto& [folder, edges] : graph)
        if (state[folder] == kNew && visit(visit, folder)) return circle;
    return "";
}

TEST(Tree, GameFoldersIncludeOneAnotherWithoutACircle) {
    const FolderGraph graph = GameFolderIncludes();
    // A graph without folders has no circle and would pass unnoticed; at("core") below also needs
    // the entry.
    ASSERT_TRUE(graph.count("core") && graph.count("mission")) << "game/ has its folders";
    EXPECT_EQ(FindCircle(graph), "") << "a folder reaches itself through its includes";
    EXPECT_TRUE(graph.at("core").empty()) << "core is the bottom: it includes no other folder";
}

TEST(Tree, TheCircleSearchFindsLongAndShortCircles) {
    EXPECT_EQ(FindCircle({{"a", {"b"}}, {"b", {"c"}}, {"c", {}}}), "");
    EXPECT_EQ(FindCircle({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}), "") << "a diamond";
    EXPECT_EQ(FindCircle({{"a", {"b"}}, {"b", {"a"}}}), "a -> b -> a");
    EXPECT_EQ(FindCircle({{"a", {"b"}}, {"b", {"c"}}, {"c", {"b"}}}), "b -> c -> b");
    EXPECT_EQ(FindCircle({{"m", {"p"}}, {"p", {"q"}}, {"q", {"m"}}}), "m -> p -> q -> m");
}

}  // namespace
