// Program-wide registry through which the pages of one dialog reach each
// other: a dialog publishes pointers to itself and its pages for as long as
// it exists (use Published<T> members), and a page finds them by type.
// Single-threaded, like the rest of the window layer.
#pragma once

#include <cstddef>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vux::window {

class Registry {
  public:
    template <typename T>
    static void Publish(T* object) {
        Entries().push_back({std::type_index(typeid(T)), object});
    }
    template <typename T>
    static void Withdraw(T* object) {
        auto& entries = Entries();
        for (auto it = entries.end(); it != entries.begin();) {
            --it;
            if (it->type == std::type_index(typeid(T)) && it->object == object) {
                entries.erase(it);
                return;
            }
        }
    }
    // The most recently published object of type T still alive, or null.
    template <typename T>
    static T* Find() {
        auto& entries = Entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->type == std::type_index(typeid(T))) return static_cast<T*>(it->object);
        return nullptr;
    }
    static size_t Size() { return Entries().size(); }

  private:
    struct Entry {
        std::type_index type;
        void* object;
    };
    static std::vector<Entry>& Entries();
};

// Publishes an object for the lifetime of this handle (make it a member of
// the dialog, declared after the objects it publishes).
template <typename T>
class Published {
  public:
    explicit Published(T* object) : object_(object) { Registry::Publish(object_); }
    ~Published() { Registry::Withdraw(object_); }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

  private:
    T* object_;
};

}  // namespace vux::window
