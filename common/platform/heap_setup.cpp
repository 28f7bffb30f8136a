#include "common/platform/heap_setup.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CORVANEL_HEAP_OF_A_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CORVANEL_HEAP_OF_A_SANITIZER 1
#endif
#endif

namespace platform {

#ifndef CORVANEL_HEAP_OF_A_SANITIZER
namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;
// Pieces up to this size come from the heap, and are reused once freed,
// instead of being mapped and given back one by one (the most the C
// library takes).
constexpr std::size_t kFromTheHeap = 32 * kMiB;
// Freed memory at the heap's end goes back to the system only beyond this.
constexpr std::size_t kKeptFree = 512 * kMiB;
// The range set aside for large pages: pieces the heap gives (below the
// mapping threshold above), freed again at once.
constexpr std::size_t kPiece = 30 * kMiB;
constexpr std::size_t kPieces = 8;
constexpr std::uintptr_t kLargePage = 2 * kMiB;

}  // namespace
#endif

void PrepareHeapForLargeTrees() {
#ifdef CORVANEL_HEAP_OF_A_SANITIZER
  // A sanitizer's heap is its own.
  return;
#else
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kFromTheHeap));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFree));
  // Whole large pages of [from, to); where the system gives none on
  // request, the advice is refused and nothing changes.
  const auto advise = [](std::uintptr_t from, std::uintptr_t to) {
    const std::uintptr_t first = (from + kLargePage - 1) & ~(kLargePage - 1), end = to & ~(kLargePage - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  };
  std::array<void*, kPieces> pieces{};
  std::uintptr_t from = UINTPTR_MAX, to = 0;
  std::size_t given = 0;
  for (void*& piece : pieces) {
    piece = std::malloc(kPiece);
    if (!piece) break;
    ++given;
    const auto at = reinterpret_cast<std::uintptr_t>(piece);
    from = std::min(from, at);
    to = std::max(to, at + kPiece);
  }
  // The pieces one after another, as the heap gives them: the whole range
  // (no page between them left out); else each piece alone.
  if (given > 0 && to - from <= given * (kPiece + kLargePage)) {
    advise(from, to);
  } else {
    for (void* piece : pieces) {
      if (piece) advise(reinterpret_cast<std::uintptr_t>(piece), reinterpret_cast<std::uintptr_t>(piece) + kPiece);
    }
  }
  for (void* piece : pieces) std::free(piece);
#endif
}

}  // namespace platform
