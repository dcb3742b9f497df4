#pragma once
// Handlers by name. Each subsystem registers the handlers it owns; the main window binds
// unit events to them by the binding table, so the table stays data.
#include <functional>
#include <map>
#include <string>

class HandlerRegistry {
public:
    using Handler = std::function<void()>;

    void add(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

    // The handler of that name, or nullptr when no subsystem registered it.
    const Handler* find(const std::string& name) const
    {
        auto it = handlers_.find(name);
        return it == handlers_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Handler> handlers_;
};
