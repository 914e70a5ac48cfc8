#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace kit {

// An ad network's event: any number of handlers, called in the order they
// subscribed. Handlers may subscribe or unsubscribe while it is raised;
// changes take effect from the next raise.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns the token Unsubscribe takes.
    int Subscribe(Handler handler) {
        handlers_.push_back({++lastToken_, std::move(handler)});
        return lastToken_;
    }
    void Unsubscribe(int token) {
        for (auto& e : handlers_)
            if (e.token == token) e.handler = nullptr;
        if (raising_ == 0) Prune();
    }
    void Raise(Args... args) {
        ++raising_;
        const size_t count = handlers_.size();
        for (size_t i = 0; i < count; ++i) {
            if (!handlers_[i].handler) continue;
            // A copy: the handler may subscribe and grow the list under us.
            Handler h = handlers_[i].handler;
            h(args...);
        }
        --raising_;
        if (raising_ == 0) Prune();
    }
    size_t subscriberCount() const {
        size_t n = 0;
        for (const auto& e : handlers_)
            if (e.handler) ++n;
        return n;
    }

private:
    struct Entry {
        int token;
        Handler handler;
    };
    void Prune() {
        std::erase_if(handlers_, [](const Entry& e) { return !e.handler; });
    }

    std::vector<Entry> handlers_;
    int lastToken_ = 0;
    int raising_ = 0;
};

}  // namespace kit
