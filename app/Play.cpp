#include "app/Play.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/SavePath.h"

namespace longshot {

namespace {

// Real frames headless: the clock advances exactly 1/60 s a frame.
constexpr float kFrame = engine::World::kHeadlessFrame;

}  // namespace

int RunPlay(const PlayOptions& options) {
    std::string savePath = options.savePath.empty() ? DefaultSavePath() : options.savePath;
    engine::Log bootLog;
    bootLog.AddSink([](engine::LogLevel, std::string_view line) {
        std::cerr << line << '\n';
    });
    std::string error;
    auto store = engine::ProgressStore::OpenFile(savePath, bootLog, error);
    if (!store) {
        std::cerr << error << '\n';
        return 1;
    }

    GameSession::Options so;
    so.contentDir = options.contentDir;
    so.seed = options.seed;
    so.editor = options.editor;
    so.navCacheDir = (std::filesystem::path(savePath).parent_path() / "navcache").string();
    GameSession session(so, std::move(store));
    engine::World& world = session.world();
    world.log.AddSink([](engine::LogLevel level, std::string_view line) {
        (level == engine::LogLevel::Error ? std::cerr : std::cout) << line << '\n';
    });
    if (options.trace) world.trace = [](std::string_view line) { std::cout << line << '\n'; };

    if (!world.LoadSceneNow(options.mission ? 5 : 0)) {
        std::cerr << world.lastContentError() << '\n';
        return 2;
    }
    long frame = 0;
    while (!world.application.quitRequested()) {
        if (options.frames && frame >= *options.frames) break;
        world.Frame(kFrame);
        ++frame;
    }
    std::cout << fmt::format("Stopped after {} frames ({:.1f} s of game time); progress saved in {}.",
                             frame, world.time.time, savePath)
              << '\n';
    return 0;
}

}  // namespace longshot
