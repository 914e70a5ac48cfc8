#pragma once

#include <vector>

namespace engine {

class AudioListener;
class AudioSource;
class World;

// The audio sources and listeners switched on in a world (a per-world
// service), so a backend finds what to play without walking every object.
class AudioSourceList {
public:
    static AudioSourceList& Of(World& world);

    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    void Add(AudioListener* listener);
    void Remove(AudioListener* listener);

    const std::vector<AudioSource*>& sources() const { return sources_; }
    // In the order they were switched on; the first is the one heard from.
    const std::vector<AudioListener*>& listeners() const { return listeners_; }

private:
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace engine
