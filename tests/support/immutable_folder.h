#pragma once

#include <QString>

#include <string>

namespace tamrek::test {

// chattr +i: an immutable folder takes no new name even from root, while the files in it stay
// writable. Not every filesystem has the flag (ext4, xfs, btrfs and tmpfs since Linux 6.0 do),
// and setting it needs root.
class ImmutableFolder {
  public:
    explicit ImmutableFolder(const QString& path);
    ~ImmutableFolder();
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    bool immutable() const { return immutable_; }
    std::string whyNot() const { return whyNot_; }

  private:
    int fd_;
    bool immutable_ = false;
    std::string whyNot_;
};

} // namespace tamrek::test
