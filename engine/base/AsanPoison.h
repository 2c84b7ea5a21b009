#pragma once
// Marking memory kept for reuse as unusable under AddressSanitizer, so that a use after
// it was given back is still reported; nothing in other builds.
//
// GCC defines __SANITIZE_ADDRESS__ under AddressSanitizer; clang only answers
// __has_feature(address_sanitizer).

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ENG_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENG_ASAN 1
#endif
#endif

#if defined(ENG_ASAN)
// The leak checker follows no pointer in poisoned memory: a link to the next kept block
// must stay outside the poisoned bytes.
extern "C" void __asan_poison_memory_region(void const volatile* addr, std::size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* addr, std::size_t size);
#define ENG_POISON(p, n) __asan_poison_memory_region((p), (n))
#define ENG_UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#else
#define ENG_POISON(p, n) ((void)(p), (void)(n))
#define ENG_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
