// Texts that must not outlive their use: the password above all.
//
// SecretText holds its bytes in pages of their own (libsodium's guarded
// allocation): locked out of swap where the system allows it, left out of
// core dumps, and overwritten before they are released. Every other copy of
// such a text is an ordinary std::string that is wiped as soon as it has
// been handed on.
#ifndef VACCINAZIONI_PLATFORM_SECRET_TEXT_H_
#define VACCINAZIONI_PLATFORM_SECRET_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class SecretText {
 public:
  SecretText() = default;
  ~SecretText() { clear(); }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;

  // Keeps a copy of `text` in place of the previous one, which is wiped.
  // `text` may be a view of this object's own bytes. Raises std::bad_alloc
  // when no guarded memory can be had.
  void assign(std::string_view text);
  // Wipes and releases the bytes.
  void clear();

  std::string_view view() const { return {bytes_, size_}; }
  bool empty() const { return size_ == 0; }

 private:
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
};

// Overwrites the text's bytes, then empties it, so that what it held does
// not linger in memory that is released or reused.
void wipe(std::string& text);

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_SECRET_TEXT_H_
