#pragma once

#include <functional>
#include <utility>

namespace tamrek::surfaces {

// Selects an object into a surface for a scope, Win32 style, and selects the previous one again
// when the scope ends. Select(surface, object) selects the object and gives back the previous
// one; Restore(surface, previous), Select itself unless told, puts that back.
template <class Surface, class Object, auto Select, auto Restore = Select> class Selection {
  public:
    Selection(Surface& surface, Object object)
        : surface_(surface), previous_(std::invoke(Select, surface, std::move(object))) {}
    ~Selection() { std::invoke(Restore, surface_, previous_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

  private:
    Surface& surface_;
    Object previous_;
};

} // namespace tamrek::surfaces
