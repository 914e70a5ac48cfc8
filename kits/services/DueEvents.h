#pragma once

#include <utility>
#include <vector>

namespace kit {

// Moves the events that are due out of `queue` into `due` (cleared first),
// keeping the rest in order. Taken out before any is raised, because the
// handlers post new events while they run.
template <class Event, class IsDue>
void TakeDueEvents(std::vector<Event>& queue, std::vector<Event>& due, IsDue isDue) {
    due.clear();
    size_t keep = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        if (isDue(queue[i])) {
            due.push_back(std::move(queue[i]));
        } else {
            if (keep != i) queue[keep] = std::move(queue[i]);
            ++keep;
        }
    }
    queue.resize(keep);
}

}  // namespace kit
