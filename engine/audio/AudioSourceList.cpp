/*
 * Keeps a world's switched-on sources and listeners in the order they were added; adding one twice
 * or removing an absent one changes nothing.
 */
#include "engine/audio/AudioSourceList.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    // Erasing shifts the rest down, so the order holds and, when the first listener goes, the next
    // one is heard from.
    if (it != list.end()) list.erase(it);
}

}  // namespace

AudioSourceList& AudioSourceList::Of(World& world) {
    return world.Service<AudioSourceList>();
}

void AudioSourceList::Add(AudioSource* source) {
    AddOnce(sources_, source);
}

void AudioSourceList::Remove(AudioSource* source) {
    RemoveFrom(sources_, source);
}

void AudioSourceList::Add(AudioListener* listener) {
    AddOnce(listeners_, listener);
}

void AudioSourceList::Remove(AudioListener* listener) {
    RemoveFrom(listeners_, listener);
}

}  // namespace engine
