#pragma once

#include <string>
#include <vector>

namespace longshot {

// The content files the game reads besides the scenes' objects: the sound
// recipes (sounds.json) and the ad settings (settings/ads.json), each read
// whole. One line per problem, naming the file and what is wrong; none when
// all is well.
std::vector<std::string> CheckSettingsFiles(const std::string& contentDir);

// Those, and each scene file of the build list there to be read. Cheap (no
// scene is built), so `play` runs it before it opens anything, and refuses
// what `content validate` refuses.
std::vector<std::string> CheckContentFiles(const std::string& contentDir);

}  // namespace longshot
