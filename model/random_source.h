#pragma once

#include <cstdint>

namespace tamrek::model {

// The linear congruential generator every pass seeds with 1, so all passes visit the same points.
// Each pass holds its own; none is shared.
class RandomSource {
  public:
    void seed(std::uint32_t value) { state_ = value; }

    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

    std::uint32_t state() const { return state_; }

  private:
    std::uint32_t state_ = 1;
};

} // namespace tamrek::model
