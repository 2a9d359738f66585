#include "platform/secret_text.h"

#include <sodium.h>

#include <cstring>
#include <new>

namespace platform {

void SecretText::assign(std::string_view text) {
  if (text.data() == bytes_ && text.size() == size_)
    return;
  char* bytes = nullptr;
  if (!text.empty()) {
    // sodium_malloc needs the library's page size, which sodium_init reads.
    if (sodium_init() < 0)
      throw std::bad_alloc();
    bytes = static_cast<char*>(sodium_malloc(text.size()));
    if (bytes == nullptr)
      throw std::bad_alloc();
    std::memcpy(bytes, text.data(), text.size());
  }
  clear();  // after the copy: `text` may lie in the old bytes
  bytes_ = bytes;
  size_ = text.size();
}

void SecretText::clear() {
  if (bytes_ != nullptr)
    sodium_free(bytes_);  // overwrites the bytes before unmapping them
  bytes_ = nullptr;
  size_ = 0;
}

void wipe(std::string& text) {
  sodium_memzero(text.data(), text.size());
  text.clear();
}

}  // namespace platform
